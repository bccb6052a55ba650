# A smith's text file is named after its reference, which may come from a list made elsewhere:
# a reference with a path separator still names a file in the oshigata directory.
reply-file REFS.ZBD
click OpenDatabase
when TEditDialog
  set EdRefNum "../Z1"
  set EdName1 AAA
  click EditOKButton
end
click Add
reply OK
when TTextEditForm
  set EditMemo "notes"
  click EditorCloseButton
end
click TextFileButton
expect message confirmation "Text file" "File does not exist - create file?"
expect file ../Z1.TXT missing
expect file .._Z1.TXT size 7
