# Count records, Delete, Rebuild indexes and the hidden Search and replace, on the fixture.
reply OK
click CountRecords
expect message information "Zanbex " "This database contains: 8 records"

when TFindDialog
  click FindOKButton
end
click Find
click FindNextButton
expect surface-text 1 5 "MAS1   MASAMUNE   (KANJI #s 2049  1747  )"

# No changes nothing; Yes deletes the smith shown and clears the view.
reply No
click DeleteButton
expect message warning "Delete a record" "Are you sure you want to delete this record?"
expect surface-text 1 5 "MAS1   MASAMUNE   (KANJI #s 2049  1747  )"
reply Yes
click DeleteButton
expect message warning "Delete a record" "Are you sure you want to delete this record?"
expect no-surface-text
expect disabled EditButton DeleteButton GeneButton OshigataButton TextFileButton MapButton
click FindNextButton
expect surface-text 1 5 "SAD1   SADAMUNE   (KANJI #s     )"
click FindPrevButton
expect surface-text 1 5 "SHI1   KUNIMITSU   (KANJI #s     )"
expect disabled FindPrevButton

reply OK
click CountRecords
expect message information "Zanbex " "This database contains: 7 records"

reply Yes
reply OK
click Rebuild
expect message confirmation "Zanbex " "Are you sure you want to rebuild the indexes?"
expect message information "Zanbex " "Rebuild complete."

# The access word typed into Translate reveals Search and replace.
expect hidden Searchandreplace1
when TNENGODialog
  set Edit1 klaxonbid
  click NENGOOKButton
end
click Translate
expect visible Searchandreplace1
when TNENGODialog
  set Edit1 Masamune
  click NENGOOKButton
end
when TNENGODialog
  set Edit1 Goro
  click NENGOOKButton
end
click Searchandreplace1
# Only the first occurrence in a field, and case counts.
when TNENGODialog
  set Edit1 Kunimitsu
  click NENGOOKButton
end
when TNENGODialog
  set Edit1 K
  click NENGOOKButton
end
click Searchandreplace1
when TNENGODialog
  set Edit1 tadatsuna
  click NENGOOKButton
end
when TNENGODialog
  set Edit1 X
  click NENGOOKButton
end
click Searchandreplace1
when TFindDialog
  click FindClrBtn
  set Edit1 SHI1
  click FindOKButton
end
click Find
expect surface-text 1 145 "K, Shintogo Kunimitsu"
expect surface-text 1 185 "Teacher of Goro"
when TFindDialog
  click FindClrBtn
  set Edit1 SAD1
  click FindOKButton
end
click Find
expect surface-text 1 185 "Adopted son of Goro"
when TFindDialog
  click FindClrBtn
  set Edit1 IKK1
  click FindOKButton
end
click Find
expect surface-text 1 145 "Awataguchi Ikkanshi Tadatsuna"
# The dialog's field upper-cases again afterwards.
when TNENGODialog
  set Edit1 kagen
  expect text Edit1 KAGEN
  click NENGOOKButton
end
click NENGO
expect no-message
