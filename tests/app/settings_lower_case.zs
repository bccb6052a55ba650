# Keys are read whatever their case and wherever their five characters stop; the oshigata
# directory is kept as written.
expect checked includeNENGO includeREMARKS
expect unchecked includeSENSEI includeMISC
click Exit
expect file-text ZANBEX.INI "WINHEIGHT 480\nWINWIDTH  400\nOSHIDIR   /pictures/oshi/\nLNENG\nLREMA\n"
