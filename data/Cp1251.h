#pragma once
// The tables hold Windows-1251 text (the Windows Cyrillic code page); everything outside them
// (Qt widgets, JSON, terminals) speaks UTF-8. Standard library only.

#include <string>

// Every one of the 256 byte values has a character; 0x98, unassigned in the code page, is
// carried as U+0098 so that no byte is lost on the way to UTF-8 and back.
std::string Cp1251ToUtf8(const std::string& text);

// Characters the code page lacks, and malformed UTF-8 sequences, become the replacement byte.
std::string Utf8ToCp1251(const std::string& text, char replacement = '?');

// The lower-case letter of a byte of the code page: Latin and Cyrillic, Ё, Ђ, Ѓ, Є, Ѕ, І, Ї, Ј,
// Љ, Њ, Ћ, Ќ, Ў, Џ and Ґ included; every other byte as it is. The one case table: the find bar
// and the reference order both fold names with it.
char Cp1251Lower(char byte);
