#pragma once

// What a conversion run reports back to the window.

#include <string>

// Called in this order: the output path, the MAC text at every device line, and the document text
// once after it has been saved.
class ConversionView
{
public:
    virtual ~ConversionView() = default;
    virtual void ShowOutputPath(const std::string& path) = 0;
    virtual void ShowDeviceMac(const std::string& mac) = 0;
    virtual void AppendDocument(const std::string& text) = 0;
};
