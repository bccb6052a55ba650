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
# Era, province and school in small KANJI after their lines; the first signature in KANJI.
expect surface-text 1 45 "NENGO (era):  KAMAKURA (1185-1332)"
expect kanji 261 42 895 77
expect kanji 288 42 2172 77
expect surface-text 1 65 "Province:  SAGAMI"
expect kanji 128 62 2196 77
expect kanji 155 62 3203 77
expect surface-text 1 85 "School:  SOSHU"
expect kanji 114 82 2196 77
expect kanji 141 82 1749 77
expect surface-text 1 105 "[KOTO   SOSHU   KOKUHO]"
expect surface-text 1 145 "Masamune, Sagami no Kuni junin Masamune"
expect kanji 1 245 2049
expect kanji 36 245 1747
expect kanji 1 280 2196
expect kanji 246 280 1747
expect items oshi_files MAS1.PNG MAS1.TXT MAS1A.GIF MAS1A.TXT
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
