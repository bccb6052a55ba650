when TFindDialog
  set Edit7 "SHOO # x"
  when TNENGODialog
    close
  end
  click FindOKButton
end
reply Yes
select oshi_files #0
click Find
