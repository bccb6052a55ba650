# The sample database a new user opens first: Masamune by reference, his students by teacher,
# the smiths of Bizen by province.
when TFindDialog
  set Edit1 MAS1
  click FindOKButton
end
click Find
expect caption "Zanbex - KATANA"
expect surface-text 1 5 "MAS1   MASAMUNE   (KANJI #s 2049  1747  )"
expect kanji 375 10 2049
expect kanji 410 10 1747
expect surface-text 1 25 "SENSEI: KUN26, father: YUK3"
expect enabled OshigataButton MapButton TextFileButton GeneButton
expect visible oshi_files
show surface
show form
save surface MAS1-view.png
expect file MAS1-view.png exists

when TFindDialog
  click FindClrBtn
  set Edit4 MAS1
  click FindOKButton
end
click Find
show surface

when TFindDialog
  click FindClrBtn
  set Edit8 bizen
  click FindOKButton
end
click Find
expect enabled FindNextButton
click FindNextButton
expect enabled FindPrevButton
expect no-message
