# The sample blade database: a famous tachi with its twenty blade lines.
reply-file BKATANA.ZBD
click OpenDatabase
expect caption "Zanbex - Blade DB - BKATANA"
when TFindDialog
  expect hidden Label13 Edit13 Edit14 Edit15
  set Edit1 DOJ1
  click FindOKButton
end
click Find
expect surface-text 1 5 "DOJ1   YASUTSUNA   (KANJI #s 558  1413  )"
expect kanji 375 10 558
expect kanji 410 10 1413
expect surface-text 1 85 "School:  KOHOKI"
# No miscellaneous line: the signature label moves up.
expect surface-text 1 105 "Signature examples:"
expect surface-text 1 125 "Yasutsuna"
expect kanji 1 245 558
expect kanji 36 245 1413
# The twenty blade lines, paired in rows below the rule.
expect surface-text 1 325 "blade type: KATANA"
expect surface-text 301 325 "NAGASA:  80.0 cm"
expect surface-text 1 345 "Shape: SHINOGI ZUKURI"
expect surface-text 301 345 "SORI: KOSHI,  2.7 cm"
expect surface-text 1 365 "SHINOGI: low, med. width"
expect surface-text 1 385 "KITAE: ITAME, "
expect surface-text 1 405 "HAMON: MIDARE,  small, "
expect surface-text 1 425 "Activity: SUNAGASHI, CHIKEI, ASHI, KINSUJI, JI-NIE, NIE, "
expect surface-text 1 445 "BOSHI: other"
expect surface-text 301 445 "KISSAKI: KO"
expect surface-text 1 465 "MUNE: IHORI"
expect surface-text 301 465 "NAKAGO shape: FUNAGATA"
expect surface-text 1 485 "NAKAGO-JIRI: IRIYAMAGATA"
expect surface-text 301 485 "YASURI-ME: none/other"
expect surface-text 1 505 "Number of MEKUGI-ANA: 0"
expect surface-text 301 505 "YAKIDASHI: none/other"
expect surface-text 1 525 "Stamps: "
expect surface-text 301 525 "MEI style: NIJIMEI, "
expect surface-text 1 545 "ORIGAMI: "
expect surface-text 301 545 ""
show surface
save surface DOJ1-view.png
