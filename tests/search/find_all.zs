# No field filled: every smith in record order (the deleted slot 3 is passed over); Find Next to
# the end and Find Prev back to the start.
when TFindDialog
  click FindOKButton
end
click Find
expect caption "Zanbex - KATANA"
expect surface-text 1 5 "SHI1   KUNIMITSU   (KANJI #s     )"
expect enabled FindNextButton EditButton DeleteButton TextFileButton GeneButton
expect disabled FindPrevButton
expect no-message
click FindNextButton
expect surface-text 1 5 "MAS1   MASAMUNE   (KANJI #s 2049  1747  )"
expect kanji 375 10 2049
expect kanji 410 10 1747
expect surface-text 1 25 "SENSEI: SHI1, father: "
expect surface-text 1 45 "NENGO (era):  KAGEN (1303-1305)"
expect surface-text 1 65 "Province:  SAGAMI"
expect surface-text 1 85 "School:  SOSHU"
expect surface-text 1 105 "[KOTO   JUYO   ]"
expect surface-text 1 125 "Signature examples:"
expect surface-text 1 145 "Masamune, Soshu ju Masamune"
expect surface-text 1 165 "Remarks:"
expect surface-text 1 185 "Greatest of the Soshu smiths"
expect enabled FindPrevButton
show surface
click FindNextButton
expect surface-text 1 5 "SAD1   SADAMUNE   (KANJI #s     )"
click FindNextButton
click FindNextButton
click FindNextButton
click FindNextButton
click FindNextButton
expect surface-text 1 5 "MAS2   MASAHIDE   (KANJI #s 2049    )"
expect disabled FindNextButton
click FindPrevButton
expect surface-text 1 5 "IKK1   TADATSUNA   (KANJI #s     )"
expect enabled FindNextButton FindPrevButton
click FindPrevButton
click FindPrevButton
click FindPrevButton
click FindPrevButton
click FindPrevButton
expect surface-text 1 5 "MAS1   MASAMUNE   (KANJI #s 2049  1747  )"
click FindPrevButton
expect surface-text 1 5 "SHI1   KUNIMITSU   (KANJI #s     )"
expect disabled FindPrevButton
expect enabled FindNextButton
# The dialog keeps the previous query; Cancel leaves the view cleared and the buttons disabled.
when TFindDialog
  click FindCanButton
end
click Find
expect no-surface-text
expect disabled FindNextButton FindPrevButton EditButton DeleteButton
expect file LIST.REC size 5328
