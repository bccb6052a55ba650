# The About box: its caption, the program's name and version, and an OK button.
when TAboutBox
  expect text ProductName "Zanbex swordsmith database"
  expect text Version V6.00a
  expect visible ProgramIcon OKButton
  click OKButton
end
click About
expect no-message
