# A smith with two oshigata and two text files: the oshigata beside the record, back with Find
# Prev; the province map found by its name; the map of Japan.
when TFindDialog
  set Edit1 MAS1
  click FindOKButton
end
click Find
expect items oshi_files MAS1.PNG MAS1.TXT MAS1A.GIF MAS1A.TXT
expect visible oshi_files Label1
expect enabled OshigataButton MapButton TextFileButton
# A text file chosen: the Oshigata button shows nothing.
select oshi_files MAS1A.TXT
click OshigataButton
expect visible oshi_files
expect caption "Zanbex - KATANA"
select oshi_files MAS1A.GIF
click OshigataButton
expect hidden oshi_files Label1
expect visible CheckBox1
expect unchecked CheckBox1
expect enabled FindPrevButton
expect disabled FindNextButton OshigataButton MapButton TextFileButton
click FindPrevButton
expect surface-text 1 5 "MAS1   MASAMUNE   (KANJI #s 2049  1747  )"
expect enabled OshigataButton
# Sagami has no line in MAPLIST.DAT: the map named after the province.
click MapButton
expect caption "Zanbex file SAGAMI.GIF"
expect enabled FindPrevButton
expect visible CheckBox1
check CheckBox1
uncheck CheckBox1
click FindPrevButton
# KIY2 has the X marker in both lists.
when TFindDialog
  set Edit1 KIY2
  click FindOKButton
end
click Find
reply OK
click MapButton
expect message information "Zanbex " "Map not defined in MAPLIST.DAT file."
expect items oshi_files KIY2.TXT
reply OK
click OshigataButton
expect message information "Zanbex " "Oshigata not defined in OSHILIST.DAT file."
click Viewmap1
expect caption "Zanbex file JAP_PROV.PNG"
expect disabled FindPrevButton FindNextButton
expect no-message
