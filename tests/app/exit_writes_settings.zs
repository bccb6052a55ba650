# Exit writes the window size and one line for each checked include item, none for the others.
click includeSENSEI
click includeREMARKS
click includeNENGO
click includeNENGO
expect checked includeSENSEI includeREMARKS
expect unchecked includeNENGO includeMISC
click Exit
expect file-text ZANBEX.INI "WINHEIGHT 428\nWINWIDTH  539\nOSHIDIR   /OSHI/\nLSENS\nLREMA\n"
