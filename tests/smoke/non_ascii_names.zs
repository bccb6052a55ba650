# A database file named with non-ASCII letters: the caption shows the name as the user typed it
# (the file name is UTF-8 on disk, the caption Windows-1252 text), also after a command clears
# the view; letters without a Windows-1252 form show as "?".
reply-file "Épée.zbd"
click OpenDatabase
expect caption "Zanbex - Épée"
when TFindDialog
  click FindCanButton
end
click Find
expect caption "Zanbex - Épée"
reply-file "日本刀.zbd"
click OpenDatabase
expect caption "Zanbex - ???"
