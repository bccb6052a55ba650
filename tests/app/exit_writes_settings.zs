# Exit writes the window size and one line for each checked include item, none for the others.
click includeSENSEI
click includeRemarks
click includeNENGO
click includeNENGO
expect checked includeSENSEI includeRemarks
expect unchecked includeNENGO includeSchool
click Exit
expect file-text ZANBEX.INI "WINHEIGHT 428\nWINWIDTH  539\nOSHIDIR   /OSHI/\nLSENS\nLREMA\n"
