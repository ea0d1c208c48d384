#include <iostream>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

#include "ede2json.h"

int main(int argc, char** argv)
{
#if defined(_WIN32)
    // "-o -" writes the document's bytes as they are: no LF to CR LF translation.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    return RunEde2Json(arguments, std::cout, std::cerr);
}
