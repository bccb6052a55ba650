# Masamune's record through the edit dialog: the KANJI chooser offers the sword KANJI of his two
# name characters beside its radio buttons; a new remark, an era typed as a year and another
# first KANJI are saved, shown and found again.
when TFindDialog
  set Edit1 MAS1
  click FindOKButton
end
click Find
when TEditDialog
  expect hidden EditClrBtn hamon_box Nagasa_ed
  expect visible EdMisc1 not_blade_lbl1 not_blade_lbl2
  expect text EdEra KAMAKURA
  expect kanjibox surface-text 1 5 MASA
  expect kanjibox surface-text 105 5 MUNE
  expect kanjibox kanji 1 30 2049
  expect kanjibox kanji 26 60 2043
  expect kanjibox kanji 105 30 1747
  expect checked K1_1 K2_1
  # Another name: new candidates, but the checked button stays where it was.
  focus EdName1
  set EdName1 kane
  focus EdName3
  expect kanjibox surface-text 1 5 KANE
  expect kanjibox kanji 1 30 1265
  expect kanjibox kanji 1 90 3049
  expect checked K1_1
  click K1_3
  set RemMemo "Edited remark"
  set EdEra 1300
  click EditOKButton
end
click EditButton
expect kanji 375 10 3049
expect kanji 410 10 1747
expect surface-text 1 45 "NENGO (era):  Shoan (1299-1301)"
when TFindDialog
  set Edit1 MAS1
  click FindOKButton
end
click Find
expect kanji 375 10 3049
expect surface-text 1 45 "NENGO (era):  Shoan (1299-1301)"
expect surface-text 1 185 "Edited remark"
expect no-message
