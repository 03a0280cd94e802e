# Writes the bytes of IN as a C array named SYMBOL into OUT.
file(READ ${IN} hex HEX)
string(LENGTH "${hex}" n)
math(EXPR size "${n} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," body "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n" body "${body}")
file(WRITE ${OUT} "/* generated from ${IN} */\n"
  "__attribute__((visibility(\"hidden\"))) const unsigned char ${SYMBOL}[] = {\n${body}\n0};\n"
  "__attribute__((visibility(\"hidden\"))) const unsigned long ${SYMBOL}_size = ${size};\n")
