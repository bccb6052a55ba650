# Translate: a signature drawn as KANJI on one row, a comma starting a new row, a word the list
# does not know, and the access word in lower case revealing Search and replace.
when TNENGODialog
  set Edit1 "Bishu Osafune ju Kagemitsu"
  click NENGOOKButton
end
click Translate
expect surface-text 10 20 "BISHU OSAFUNE JU KAGEMITSU"
show surface

when TNENGODialog
  set Edit1 "katana, tachi xyzzy"
  click NENGOOKButton
end
click Translate
expect kanji 10 40 2563
expect kanji 10 75 2248
expect kanji 80 75 96
show surface

expect hidden Searchandreplace1
when TNENGODialog
  set Edit1 klaxonbid
  click NENGOOKButton
end
click Translate
expect visible Searchandreplace1
expect no-message
