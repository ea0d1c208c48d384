#pragma once

// What a run tells of each object line as it reads its file.

#include <cstddef>
#include <string_view>

#include "ede.h"
#include "selection.h"

// Told the verdict on each line that begins with "OBJECT" while a run reads its file, so that a
// caller can explain the lines or tell why none was used without reading the file again.
class TLineVerdictObserver
{
public:
    virtual ~TLineVerdictObserver() = default;
    // number: the line's number in the file, from 1. record: the line's fields, the first six at
    // least. Called before the line is used; a line whose use fails is the last one seen.
    virtual void ObjectLine(std::size_t number, std::string_view line, const EdeRecord& record,
                            LineVerdict verdict) = 0;
};
