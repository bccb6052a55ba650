# Searches by one or two fields of the fixture: reference initial, exact references, both SHOO
# eras, a year, signature text with a province, three fields, and the header repair.
when TFindDialog
  set Edit1 k*
  set Edit9 SOSHU
  click FindOKButton
end
click Find
expect surface-text 1 5 "KAG1   KAGEMITSU   (KANJI #s     )"
click FindNextButton
expect surface-text 1 5 "KAN1   KANESADA   (KANJI #s     )"
click FindNextButton
expect surface-text 1 5 "KOT1   OKISATO   (KANJI #s     )"
expect disabled FindNextButton
expect file LIST.REC size 1998

# Two letters and a star is an exact reference: nothing.
when TFindDialog
  click FindClrBtn
  set Edit1 KA*
  click FindOKButton
end
reply OK
click Find
expect message warning "Find a smith" "No records found."
expect disabled FindNextButton FindPrevButton EditButton DeleteButton

# Both SHOO eras, in index order.
when TFindDialog
  click FindClrBtn
  set Edit7 shoo
  click FindOKButton
end
click Find
expect surface-text 1 5 "SHI1   KUNIMITSU   (KANJI #s     )"
expect surface-text 1 45 "NENGO (era):  SHOO        (1288-1292)"
click FindNextButton
expect surface-text 1 5 "MAS2   MASAHIDE   (KANJI #s 2049    )"
expect file LIST.REC size 1332

# A year finds the era that holds it.
when TFindDialog
  click FindClrBtn
  set Edit7 1700
  click FindOKButton
end
click Find
expect surface-text 1 5 "IKK1   TADATSUNA   (KANJI #s     )"
expect disabled FindNextButton

# Signature text with a province: the province index gives the candidates.
when TFindDialog
  click FindClrBtn
  set Edit10 mune
  set Edit8 SAGAMI
  click FindOKButton
end
click Find
expect surface-text 1 5 "MAS1   MASAMUNE   (KANJI #s 2049  1747  )"
click FindNextButton
expect surface-text 1 5 "SAD1   SADAMUNE   (KANJI #s     )"
expect disabled FindNextButton

# Three fields: reference and school are used, the name between is ignored.
when TFindDialog
  click FindClrBtn
  set Edit1 MAS1
  set Edit2 KUNI
  set Edit9 SOSHU
  click FindOKButton
end
click Find
expect surface-text 1 5 "MAS1   MASAMUNE   (KANJI #s 2049  1747  )"
expect file LIST.REC size 666

# FIXHEADER typed into the signature field repairs the header, then searches for that text.
when TFindDialog
  click FindClrBtn
  set Edit10 FIXHEADER
  click FindOKButton
end
reply OK
click Find
expect message warning "Find a smith" "No records found."
expect file KATANA.ZBD size 6660
expect no-message
