# Sword-specific KANJI: both KANJI read KANE in file order, then the word lines that use one of
# them; strokes when no reading matches; a Zanbex # not in the list; nothing found is silent.
when TFindKANJIDlg
  expect text Label1 "Enter any ONE field:"
  expect hidden Edit4 Label5 Edit5 Label6 Edit6 Label7 Edit7 Label8
  set Edit1 kane
  click FindOKButton
end
click FindSSKANJI
expect kanji 10 10 1154
expect file LIST.KAN size 16
click FindNextButton
expect kanji 10 10 1163
click FindNextButton
show surface
click FindNextButton
show surface
expect disabled FindNextButton
click FindPrevButton
expect surface-text 10 80 "KANEMITSU   (SMITH)"

when TFindKANJIDlg
  set Edit1 NONE
  set Edit2 5
  click FindOKButton
end
click FindSSKANJI
expect kanji 10 10 2049
expect file LIST.KAN size 8

when TFindKANJIDlg
  set Edit3 1972
  click FindOKButton
end
click FindSSKANJI
expect kanji 10 10 1972
click FindNextButton
expect surface-text 10 80 "KANESADA   (SMITH)"

when TFindKANJIDlg
  set Edit1 NONE
  click FindOKButton
end
click FindSSKANJI
expect no-surface-text
expect file LIST.KAN size 0
expect no-message
