# Masamune's chart in the sample database: his teachers above, his ten students three a row.
when TFindDialog
  set Edit1 MAS1
  click FindOKButton
end
click Find
click GeneButton
expect surface-text 1 10 "  KUN26--kunimitsu"
expect surface-text 1 27 "---------------"
expect surface-text 1 40 "*  MAS1--masamune"
expect surface-text 1 57 "---------------"
expect surface-text 1 70 "  KUN12--kunitsugu"
expect surface-text 176 70 "  KUN14--kunishige"
expect surface-text 351 70 "  KAN5--kanemitsu"
expect surface-text 1 97 "  CHO1--chogi"
# The students' students follow after another dashed line.
expect surface-text 1 168 "---------------"
expect surface-text 1 181 "  TOM2--tomomitsu"
save surface chart.png
expect file chart.png exists
