# Out-of-range window sizes are clamped, a key without a value changes nothing, LMISC checks
# include School/Misc; all of it is written back at Exit.
expect checked includeMISC
expect unchecked includeNENGO includeSENSEI includeREMARKS
click Exit
expect file-text ZANBEX.INI "WINHEIGHT 200\nWINWIDTH  1000\nOSHIDIR   /FIRST/\nLMISC\n"
