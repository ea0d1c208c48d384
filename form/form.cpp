/*
 * Works out the window's geometry and carries out its handlers' decisions through TFormControls,
 * without touching a toolkit. FitLayout measures the texts, grows the layout first and lowers the
 * font only once the screen caps that growth. The handler functions read controls by name into
 * ConversionSettings or write ticks, texts and enabling back, looping over kCategories so that the
 * four categories are treated alike. No state is kept here between calls: what persists lives in
 * the form.
 */
#include "form.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

namespace {

// The least layout factor at which every text fits its room.
double NeededLayoutFactor(const std::vector<TTextNeed>& needs)
{
    double factor = 1;
    for (const TTextNeed& need : needs) {
        if (need.ControlWidth > 0) {
            // Solves the fit condition of TextsFit for the factor. A text of 90 with 10 of chrome
            // in a control of 80 needs 100 / 80 = 1.25. Starting from 1 keeps the layout from
            // shrinking, and a zero width is skipped because it would divide by zero.
            factor = std::max(factor, (need.TextWidth + need.Chrome) / need.ControlWidth);
        }
    }
    return factor;
}

bool TextsFit(const std::vector<TTextNeed>& needs, double layoutFactor)
{
    return std::all_of(needs.begin(), needs.end(), [layoutFactor](const TTextNeed& need) {
        return need.TextWidth <= need.ControlWidth * layoutFactor - need.Chrome;
    });
}

} // namespace

const TControlInfo& Control(std::string_view name)
{
    for (const TControlInfo& control : kControls) {
        if (control.Name == name) {
            return control;
        }
    }
    throw std::logic_error("the window's layout has no control " + std::string(name));
}

TRect CheckItemCell(int index, int itemCount, TSize clientSize, int spacing)
{
    // Rounds up, so a part-filled row counts: 9 items give 3 rows, 10 give 4. With a client area
    // of 428 by 89 and spacing 6, the cells are 138 by 25, and item 4 (column 1, row 1) starts at
    // 144, 31. Pixels left over by the division stay unused at the right and bottom.
    const int rows = (itemCount + kCheckGroupColumns - 1) / kCheckGroupColumns;
    const int cellWidth = (clientSize.Width - 2 * spacing) / kCheckGroupColumns;
    const int cellHeight = rows > 0 ? (clientSize.Height - 2 * spacing) / rows : 0;
    return {spacing + (index % kCheckGroupColumns) * cellWidth, spacing + (index / kCheckGroupColumns) * cellHeight,
            cellWidth, cellHeight};
}

int Scaled(int length, double factor)
{
    // Halves round away from zero, and negative positions work too: a top of -8 at factor 0.8
    // gives -6.4, so -6.
    return static_cast<int>(std::lround(length * factor));
}

TRect Scaled(const TRect& rect, double factor)
{
    // Each member is rounded by itself, so Right() can differ by a pixel from the scaled right
    // edge: Left 1 and Width 1 at 1.5 give 2 + 2 = 4, not 3.
    return {Scaled(rect.Left, factor), Scaled(rect.Top, factor), Scaled(rect.Width, factor),
            Scaled(rect.Height, factor)};
}

TSize Scaled(TSize size, double factor)
{
    return {Scaled(size.Width, factor), Scaled(size.Height, factor)};
}

TLayoutFit FitLayout(const TMeasureTexts& measure, TSize windowSize, TSize available)
{
    TLayoutFit fit;
    fit.LayoutFactor = NeededLayoutFactor(measure(1.0));
    // Without usable sizes there is no ratio to take, so the needed factor stands uncapped and the
    // font keeps its size.
    if (windowSize.Width <= 0 || windowSize.Height <= 0 || available.Width <= 0 || available.Height <= 0) {
        return fit;
    }
    // The tighter direction decides: a window of 1000 by 800 on 1200 by 900 is capped at min(1.2,
    // 1.125) = 1.125.
    const double cap = std::max(1.0, std::min(static_cast<double>(available.Width) / windowSize.Width,
                                              static_cast<double>(available.Height) / windowSize.Height));
    if (fit.LayoutFactor <= cap) {
        return fit;
    }
    fit.LayoutFactor = cap;
    // Halve the interval between a font factor that fits and one that does not.
    double tooLarge = 1.0;
    // The font factor 1.0 is known not to fit, since the needed factor exceeded the cap; 0 is
    // taken to fit without being measured. The search relies on texts not getting narrower as the
    // font grows. Seven halvings bring the interval to 1/128, below the step.
    double fits = 0.0;
    while (tooLarge - fits > kFontFactorStep) {
        const double middle = (fits + tooLarge) / 2;
        if (TextsFit(measure(middle), cap)) {
            fits = middle;
        } else {
            tooLarge = middle;
        }
    }
    // If no measured factor fitted, fits is still 0; the lower bound keeps the font from
    // vanishing.
    fit.FontFactor = std::max(fits, kFontFactorStep);
    return fit;
}

TRect KeptOnScreen(const TRect& window, const TRect& available)
{
    TRect placed = window;
    // The max comes last so that the left edge wins when the window is wider than the area. On an
    // area from 0 to 1280, a window at 322 of width 1193 moves to 87, and one of width 1400 to 0
    // rather than -120.
    placed.Left = std::max(available.Left, std::min(window.Left, available.Right() - window.Width));
    placed.Top = std::max(available.Top, std::min(window.Top, available.Bottom() - window.Height));
    return placed;
}

void FormCreateTicks(TFormControls& form)
{
    const int kind = static_cast<int>(Index(kDefaultKind));
    for (const CategoryInfo& category : kCategories) {
        form.SetItemChecked(category.CheckGroupName, kind, true);
    }
}

void CategoryBoxChanged(TFormControls& form, std::string_view checkBox)
{
    for (const CategoryInfo& category : kCategories) {
        if (category.CheckBoxName == checkBox) {
            form.SetEnabled(category.CheckGroupName, form.Checked(checkBox));
        }
    }
}

ConversionSettings SettingsFromControls(const TFormControls& form)
{
    ConversionSettings settings;
    settings.InputPath = form.Text("Edit1");
    settings.IpOctetTexts = {form.Text("edip1"), form.Text("edip2"), form.Text("edip3"), form.Text("edip4")};
    settings.PortText = form.Text("Edit4");
    const int instance = form.SelectedIndex("ComboBox1");
    // An index of -1 or past the list leaves Instance as ConversionSettings initialises it.
    if (instance >= 0 && instance < static_cast<int>(std::size(kInstanceItems))) {
        settings.Instance = std::string(kInstanceItems[instance]);
    }
    settings.DeviceCode = form.Text("edcode");
    for (const CategoryInfo& category : kCategories) {
        const std::size_t index = Index(category.Category);
        settings.CategorySwitch[index] = form.Checked(category.CheckBoxName);
        for (std::size_t kind = 0; kind < kImportKindCount; ++kind) {
            settings.KindSwitches[index][kind] = form.ItemChecked(category.CheckGroupName, static_cast<int>(kind));
        }
    }
    return settings;
}

void RunFromControls(const TFormControls& form, ConversionView& view, LocalClock clock)
{
    RunConversion(SettingsFromControls(form), view, clock);
}

bool ApplyFileChoice(TFormControls& form, const std::optional<std::string>& chosen,
                     const std::function<bool(const std::string&)>& isFile, LocalClock clock)
{
    if (!chosen) {
        return false;
    }
    if (isFile(*chosen)) {
        form.SetText("Edit1", *chosen);
    }
    // Edit1 is read back after the possible SetText, so a newly chosen file already counts; when
    // the name is no existing file, the path comes from Edit1's earlier text.
    form.SetText("Edit2", OutputPathFor(form.Text("Edit1"), clock()));
    return true;
}

std::string ErrorBoxText(std::string_view what)
{
    std::string text(what);
    if (text.empty() || text.back() != '.') {
        text += '.';
    }
    return text;
}

TErrorAnswer RunGuarded(const std::function<void()>& handler,
                        const std::function<TErrorAnswer(const std::string& text)>& errorBox)
{
    try {
        handler();
    } catch (const std::exception& error) {
        // An exception thrown by errorBox itself is not caught by the catch (...) below, and
        // leaves RunGuarded.
        return errorBox(ErrorBoxText(error.what()));
    } catch (...) {
        return errorBox(ErrorBoxText(SUnknownError));
    }
    return eaOk;
}
