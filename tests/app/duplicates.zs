# The three duplicate options of Load list are one choice.
click LoadListReplace
expect checked LoadListReplace
expect unchecked LoadListSkip LoadListLoad
click LoadListLoad
expect checked LoadListLoad
expect unchecked LoadListSkip LoadListReplace
click LoadListSkip
click LoadListSkip
expect checked LoadListSkip
expect unchecked LoadListReplace LoadListLoad
