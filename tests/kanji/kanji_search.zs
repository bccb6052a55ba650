# Find KANJI by reading, stepping with Find Next and Find Prev; a Zanbex # that wins over the
# other fields; nothing found.
when TFindKANJIDlg
  expect text Label1 "Enter any ONE field:"
  set Edit1 kane
  set Edit4 GOLD
  click FindOKButton
end
click FindKANJI
expect kanji 10 10 1154
expect surface-text 10 40 "Reading(s) : KIN KON GON KANE KANA GANE"
expect surface-text 10 160 "Meaning  : GOLD"
expect enabled FindNextButton
expect disabled FindPrevButton
click FindNextButton
expect kanji 10 10 1163
expect enabled FindPrevButton
click FindPrevButton
expect kanji 10 10 1154
expect disabled FindPrevButton

when TFindKANJIDlg
  set Edit3 1775
  set Edit1 KANE
  click FindOKButton
end
click FindKANJI
show surface
expect disabled FindNextButton FindPrevButton

when TFindKANJIDlg
  set Edit3 -5
  click FindOKButton
end
reply OK
click FindKANJI
expect message warning "KANJI Search" "No records found."
expect file LIST.KAN size 0

expect no-message
