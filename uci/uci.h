// The Universal Chess Interface on standard input and output.
#pragma once

namespace velmarik {

int RunUci();

}  // namespace velmarik
