#pragma once

// Large pages for buffers of many megabytes: a tree's store, a run's input and document.

#include <cstddef>

// Asks for large pages over the whole 2 MiB pages inside [Data, Data + Size), where the system
// offers them on request (Linux). A buffer of many megabytes is filled page after page, and each
// 4 KiB page first touched costs a page fault; a large page costs one for 2 MiB. Does nothing
// elsewhere or when the request is refused.
void AdviseLargePages(void* Data, std::size_t Size);
