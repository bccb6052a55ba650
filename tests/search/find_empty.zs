# A new, empty database: nothing to find, and an empty result list is written.
when TFindDialog
  click FindOKButton
end
reply OK
click Find
expect message warning "Find a smith" "No records found."
expect file LIST.REC size 0
expect disabled FindNextButton FindPrevButton EditButton DeleteButton
expect no-surface-text
