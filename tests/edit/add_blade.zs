# A new blade in the blade database: the pages open on the defaults of a new blade, a length,
# the shape HIRA and a HAMON are chosen, a right click shows the SUGU picture, and the saved
# smith is shown with its blade lines.
reply-file BKATANA.ZBD
click OpenDatabase
when TEditDialog
  expect hidden EdMisc1 not_blade_lbl1
  expect visible EditClrBtn hamon_box Nagasa_ed
  expect checked shinogi_but shinogi_low_but shinogi_med_but torii_but ihori_but
  expect checked boshiother_but chu_but funagata_but iriyamagata_but yasurinone_but
  expect checked mumei_but none_yakidashi_but yakidashi_med_but katana_but
  expect unchecked itame_chk sugu_chk nie_chk utsuri_chk seki_chk
  expect text Nagasa_ed "  0.0"
  expect text Sori_ed " 0.0"
  expect text mekugiana_ed 0
  set EdRefNum NEW1
  set EdName1 NEW
  set Nagasa_ed 71.56
  set Sori_ed 1,5
  check hira_but
  expect hidden shinogi_box shinogiji_box
  check sugu_chk
  mousedown sugu_chk 2 2 left
  expect hidden HintImage
  mousedown sugu_chk 2 2 right
  expect visible HintImage
  click EditOKButton
end
click Add
expect surface-text 1 5 "NEW1   NEW   (KANJI #s 0  0  )"
expect surface-text 301 165 "NAGASA:  71.6 cm"
expect surface-text 1 185 "Shape: HIRA ZUKURI"
expect surface-text 301 185 "SORI: TORII,  0.0 cm"
expect surface-text 1 245 "HAMON: SUGU, "
expect surface-text 1 165 "blade type: KATANA"
expect disabled FindNextButton FindPrevButton
expect enabled EditButton DeleteButton GeneButton
expect no-message
