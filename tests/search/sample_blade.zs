# The sample blade database: a famous tachi with its twenty blade lines.
reply-file BKATANA.ZBD
click OpenDatabase
expect caption "Zanbex - Blade DB - BKATANA"
when TFindDialog
  expect hidden Label13 Edit13 Edit14 Edit15
  set Edit1 DOJ1
  click FindOKButton
end
click Find
expect surface-text 1 105 "Signature examples:"
show surface
save surface DOJ1-view.png
