#include "trace.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr wchar_t kTraceVariable[] = L"KORVALINE_TEST_TRACE";

const wchar_t* TracePath()
{
    const wchar_t* path = _wgetenv(kTraceVariable);
    return path != nullptr && *path != L'\0' ? path : nullptr;
}

} // namespace

bool TestTraceWanted()
{
    return TracePath() != nullptr;
}

void AppendTestTrace(std::string_view lines)
{
    const wchar_t* path = TracePath();
    if (path == nullptr) {
        return;
    }
    if (std::FILE* file = _wfopen(path, L"ab")) {
        std::fwrite(lines.data(), 1, lines.size(), file);
        std::fclose(file);
    }
}
