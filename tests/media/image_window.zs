# A picture opened into the image window, saved in two formats and with no extension, printed.
reply-file MAS1.PNG
click OpenImage1
expect visible CheckBox1
expect unchecked CheckBox1
check CheckBox1
uncheck CheckBox1
reply-file PICTURE.JPG
when TKANJIPracDlg
  expect visible GroupBox3 QualitySpin TiffCombo
  expect hidden GroupBox1 GroupBox2
  set QualitySpin 80
  click FindOKButton
end
click SaveImage1
expect file PICTURE.JPG exists
expect text TKANJIPracDlg.QualitySpin 80
expect hidden TKANJIPracDlg.GroupBox3
reply-file picture.tif
when TKANJIPracDlg
  select TiffCombo LZW
  click FindOKButton
end
click SaveImage1
expect file picture.tif exists
reply-file picture
when TKANJIPracDlg
  click FindOKButton
end
click SaveImage1
expect file picture missing
reply-file cancel
click SaveImage1
reply-print SCREEN.PDF
click PrintScreen
expect file SCREEN.PDF exists
click Copyimagetoclipboard1
expect no-message
