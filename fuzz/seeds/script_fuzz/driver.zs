# The headless driver against the real main window, on a directory holding empty word lists.
expect caption "Zanbex - KATANA"
expect file KATANA.ZBD size 666
expect file katana.zbd exists
expect file KATANA.TXT missing
expect disabled FindNextButton FindPrevButton DeleteButton
expect hidden CheckBox1 oshi_files
expect enabled Add Find CountRecords Rebuild
click LoadListReplace
expect checked LoadListReplace
expect unchecked LoadListSkip LoadListLoad
click includeNENGO
expect checked includeNENGO
when TAboutBox
  expect text ProductName "Zanbex swordsmith database"
  expect text TAboutBox.Version V6.00a
  click OKButton
end
click About
expect no-message
click Exit
expect file ZANBEX.INI exists
