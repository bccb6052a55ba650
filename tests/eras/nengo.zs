# The NENGO command: a year, a year of the southern court, a name two eras share, a name no
# table knows, and a cancelled dialog.
when TNENGODialog
  set Edit1 1107
  click NENGOOKButton
end
click NENGO
expect surface-text 20 20 "NENGO name: KASHO  (848-850)(1106-1107)"
expect kanji 20 40 749
expect kanji 55 40 1885
expect kanji 20 75 749
expect kanji 55 75 1861
expect disabled EditButton DeleteButton
show surface

when TNENGODialog
  set Edit1 1340
  click NENGOOKButton
end
click NENGO
expect surface-text 20 20 "NENGO name: KOKOKU  (1340-1345)"
show surface

when TNENGODialog
  set Edit1 shoo
  click NENGOOKButton
end
click NENGO
expect surface-text 20 20 "NENGO name: SHOO  (1288-1292)(1652-1654)"
show surface

when TNENGODialog
  set Edit1 Plugh
  click NENGOOKButton
end
click NENGO
expect surface-text 20 20 "NENGO name: PLUGH "
show surface

when TNENGODialog
  click NENGOCanButton
end
click NENGO
expect no-surface-text
expect no-message
