#pragma once
// A name as the pairing of two lists compares it (ListOrder.h): the blanks around it gone, every
// letter in lower case (Windows-1251). Standard library only.

#include <string>

std::string FoldedName(const std::string& name);
