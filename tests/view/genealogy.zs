# The genealogy chart of Masamune in the fixture: his teacher above, his student below; a click
# on a name shows that smith, Find Prev returns to the list.
when TFindDialog
  set Edit2 MASA
  click FindOKButton
end
click Find
expect surface-text 1 5 "MAS1   MASAMUNE   (KANJI #s 2049  1747  )"
click GeneButton
expect surface-text 1 10 "  SHI1--kunimitsu"
expect surface-text 1 27 "---------------"
expect surface-text 1 40 "*  MAS1--masamune"
expect surface-text 1 57 "---------------"
expect surface-text 1 70 "  SAD1--sadamune"
expect enabled FindPrevButton
expect disabled FindNextButton EditButton DeleteButton GeneButton
show surface
mousedown MultiImage1 5 75
expect surface-text 1 5 "SAD1   SADAMUNE   (KANJI #s     )"
expect disabled EditButton DeleteButton
expect enabled FindPrevButton GeneButton
click FindPrevButton
expect surface-text 1 5 "MAS1   MASAMUNE   (KANJI #s 2049  1747  )"

# Find Prev straight from the chart shows the chart's smith again.
click GeneButton
click FindPrevButton
expect surface-text 1 5 "MAS1   MASAMUNE   (KANJI #s 2049  1747  )"

# A smith with neither teacher nor students.
when TFindDialog
  click FindClrBtn
  set Edit1 KAN1
  click FindOKButton
end
click Find
click GeneButton
show surface
expect surface-text 1 10 "*  KAN1--kanesada"
# A press outside every name does nothing.
mousedown MultiImage1 300 300
expect surface-text 1 10 "*  KAN1--kanesada"
