# KANJI pages: the first page, turning pages, the last page and a start that is no number.
when TNENGODialog
  set Edit1 525
  click NENGOOKButton
end
click KanjiPage
expect surface-text 10 5 "525-->"
expect kanji 20 25 525
expect kanji 335 25 534
expect kanji 20 58 535
expect kanji 335 322 624
expect enabled FindNextButton FindPrevButton
click FindNextButton
expect surface-text 10 5 "625-->"
click FindPrevButton
click FindPrevButton
expect surface-text 10 5 "425-->"

when TNENGODialog
  set Edit1 7000
  click NENGOOKButton
end
click KanjiPage
expect surface-text 10 5 "6930-->"
expect disabled FindNextButton
expect enabled FindPrevButton

when TNENGODialog
  set Edit1 ABC
  click NENGOOKButton
end
click KanjiPage
expect surface-text 10 5 "525-->"
expect no-message
