# Keys are read whatever their case and wherever their five characters stop; the value follows
# the last blank and is read upper-cased.
expect checked includeNENGO includeREMARKS
expect unchecked includeSENSEI includeMISC
click Exit
expect file-text ZANBEX.INI "WINHEIGHT 480\nWINWIDTH  400\nOSHIDIR   /PICTURES/OSHI/\nLNENG\nLREMA\n"
