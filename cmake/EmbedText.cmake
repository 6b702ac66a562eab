file(READ ${IN} content HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${content}")
file(WRITE ${OUT} "extern const char ${SYM}[];\nconst char ${SYM}[] = {${bytes} '\\0'};\n")
