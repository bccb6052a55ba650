# KANJI practice with one word-list line and an empty KANJI list: the KANJI first, the word with
# its tag next, then a new item; reading first the other way round.
when TKANJIPracDlg
  expect checked KFirstButton SwRelButton
  click FindOKButton
end
click KANJIpractice
show surface
expect enabled FindNextButton
expect disabled FindPrevButton
click FindNextButton
expect surface-text 10 80 "TACHI   (SWORD)"
show surface
click FindNextButton
show surface

when TKANJIPracDlg
  check RFirstButton
  click FindOKButton
end
click KANJIpractice
show surface
click FindNextButton
show surface
expect no-message
