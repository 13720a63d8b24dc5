/*
 * Rewrites the text of a page's content stream in two steps: a tokenizer splits it into operators
 * with operand spans, then one walk over the operators writes them back out, shorter where the
 * drawing stays the same. The walk tracks the current font and a stack of open q groups, cutting
 * the output back when a group closes without a mark. Text objects go to a separate step that
 * merges a trailing run of shows into one TJ, for which it needs the glyph advances read from the
 * font's width array. Syntax the tokenizer does not follow makes the whole rewrite fail.
 */
#include "render/PdfContent.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using pdf::TValue;
using TKind = TValue::Kind;

using pdf::IsDelimiter;
using pdf::IsSpace;

// One operator with its operands, as spans of the contents (an array
// operand is its tokens from "[" to "]").
struct TOp
{
    std::string_view op;
    // Operands are counted by token, so "[<0012> 5] TJ" has four: the two brackets, the string and
    // the number.
    std::size_t firstOperand = 0; // into the operand list
    std::size_t operandCount = 0;
};

// Operators in order, their operands in one flat list. Both hold views into the parsed data, which
// must outlive this object and stay unchanged.
class TContent
{
public:
    // False for syntax this does not follow.
    bool Parse(std::string_view data)
    {
        std::size_t pos = 0;
        // Index where the operands of the next operator begin; it moves up each time an operator
        // is stored.
        std::size_t first = 0;
        int arrays = 0;
        while (true) {
            pdf::SkipSpace(data, pos);
            if (pos >= data.size())
                break;
            const std::size_t start = pos;
            const char c = data[pos];
            if (c == '[' || c == ']') {
                arrays += c == '[' ? 1 : -1;
                if (arrays < 0)
                    return false;
                operands.push_back(data.substr(pos++, 1));
                continue;
            }
            if (c == '<' && pos + 1 < data.size() && data[pos + 1] == '<') {
                // Dictionaries only come with marked content and inline
                // images; neither is Qt's.
                return false;
            }
            if (c == '<') {
                const std::size_t end = data.find('>', pos);
                if (end == std::string_view::npos)
                    return false;
                pos = end + 1;
                operands.push_back(data.substr(start, pos - start));
                continue;
            }
            // A literal string ends at the parenthesis that balances its first one. A backslash
            // takes the next byte with it, so "(a\)b)" is one string; an unclosed one runs past
            // the end and fails.
            if (c == '(') {
                int depth = 0;
                for (; pos < data.size(); ++pos) {
                    if (data[pos] == '\\') {
                        ++pos;
                    } else if (data[pos] == '(') {
                        ++depth;
                    } else if (data[pos] == ')' && --depth == 0) {
                        break;
                    }
                }
                if (pos >= data.size())
                    return false;
                ++pos;
                operands.push_back(data.substr(start, pos - start));
                continue;
            }
            if (c == '/') {
                ++pos;
                while (pos < data.size() && !IsSpace(data[pos]) && !IsDelimiter(data[pos]))
                    ++pos;
                operands.push_back(data.substr(start, pos - start));
                continue;
            }
            if (IsDelimiter(c))
                return false;
            while (pos < data.size() && !IsSpace(data[pos]) && !IsDelimiter(data[pos]))
                ++pos;
            const std::string_view token = data.substr(start, pos - start);
            // Inside an array a bare word is taken as an operand too, so no operator can be stored
            // before the bracket closes.
            if (IsNumberToken(token) || arrays > 0 || token == "true" || token == "false" || token == "null") {
                operands.push_back(token);
                continue;
            }
            // Inline image data is binary and ends wherever "EI" happens to
            // stand.
            if (token == "BI" || token == "ID")
                return false;
            ops.push_back({token, first, operands.size() - first});
            first = operands.size();
        }
        // Operands left without an operator, or an array still open, mean the contents are cut off
        // or damaged.
        return first == operands.size() && arrays == 0;
    }

    // Optional sign, digits and at most one point: "-.5" and "5." pass, "-" and "." do not, nor do
    // exponents. The token must not be empty, since its first byte is read at once.
    static bool IsNumberToken(std::string_view token)
    {
        std::size_t i = (token[0] == '+' || token[0] == '-') ? 1 : 0;
        bool digits = false;
        for (bool point = false; i < token.size(); ++i) {
            if (token[i] >= '0' && token[i] <= '9')
                digits = true;
            else if (token[i] == '.' && !point)
                point = true;
            else
                return false;
        }
        return digits;
    }

    std::string_view Operand(const TOp& op, std::size_t i) const { return operands[op.firstOperand + i]; }

    std::vector<TOp> ops;
    std::vector<std::string_view> operands;
};

bool Number(std::string_view token, double& value)
{
    if (token.empty() || !TContent::IsNumberToken(token))
        return false;
    // from_chars takes neither a leading "+" nor a bare ".5".
    std::string text(token);
    if (text[0] == '+')
        text.erase(0, 1);
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size();
}

// Two-byte codes of a hex string such as <00120004>.
bool Codes(std::string_view hex, std::vector<unsigned>& codes)
{
    codes.clear();
    if (hex.size() < 2 || hex.front() != '<' || hex.back() != '>')
        return false;
    std::string digits;
    for (const char c : hex.substr(1, hex.size() - 2))
        if (!IsSpace(c))
            digits += c;
    // Four digits make one code, so <00120004> gives 0x12 and 0x04. An empty string passes with no
    // codes.
    if (digits.size() % 4 != 0)
        return false;
    for (std::size_t i = 0; i < digits.size(); i += 4) {
        unsigned code = 0;
        const auto [end, error] = std::from_chars(digits.data() + i, digits.data() + i + 4, code, 16);
        // Parsing stops at the first byte that is not a hex digit, so a short stop means a bad
        // code.
        if (error != std::errc() || end != digits.data() + i + 4)
            return false;
        codes.push_back(code);
    }
    return true;
}

// Operators that change only the graphics state: a saved state in which
// nothing else happens leaves no mark on the page.
bool ChangesStateOnly(std::string_view op)
{
    static const std::string_view kStateOps[] = {"cs", "CS",  "sc", "scn", "SC", "SCN", "g", "G", "rg", "RG",
                                                 "k",  "K",   "gs", "w",   "J",  "j",   "M", "d", "ri", "i",
                                                 "cm"};
    for (const std::string_view state : kStateOps)
        if (op == state)
            return true;
    return false;
}

// A number as short as PDF allows: no trailing zeros, no leading zero.
void PutNumber(double value, std::string& out)
{
    char text[32];
    // Four decimals match the rounding of the adjustments written here. There is always a point,
    // so stripping zeros stops there: 100 becomes "100.0000", then "100", while -0.25 ends as
    // "-.25".
    std::snprintf(text, sizeof text, "%.4f", value);
    std::string_view number(text);
    while (number.back() == '0')
        number.remove_suffix(1);
    if (number.back() == '.')
        number.remove_suffix(1);
    if (number == "-0" || number.empty()) {
        out += '0';
        return;
    }
    if (number.substr(0, 2) == "0.")
        number.remove_prefix(1);
    if (number.substr(0, 3) == "-0.") {
        out += '-';
        number.remove_prefix(2);
    }
    out += number;
}

void PutOp(const TContent& content, const TOp& op, std::string& out)
{
    for (std::size_t i = 0; i < op.operandCount; ++i) {
        out += content.Operand(op, i);
        out += ' ';
    }
    out += op.op;
    out += '\n';
}

struct TTextState
{
    // Null when the current font has no known advances or its size is unusable; text shown with it
    // is not joined. Points into the caller's font map.
    const TPdfFontWidths* font = nullptr;
    double size = 0;
};

void SetFont(const TContent& content, const TOp& op, const TPdfPageFonts& fonts, TTextState& text)
{
    // Reset first, so that a Tf that cannot be used does not leave the previous font in force.
    text = TTextState();
    if (op.operandCount != 2)
        return;
    const std::string_view name = content.Operand(op, 0);
    double size = 0;
    if (name.size() < 2 || name[0] != '/' || !Number(content.Operand(op, 1), size) || size <= 0)
        return;
    const auto found = fonts.find(name.substr(1));
    if (found != fonts.end()) {
        text.font = &found->second;
        text.size = size;
    }
}

// The text object from ops[begin] (BT) to ops[end] (ET). When it ends in
// "x y Td <g> Tj (dx 0 Td <g> Tj)*", that part is written as
// "x y Td [<g> a <g> ...] TJ": each Td moves from where the one before
// started, so the run adds the glyph's own advance and the difference to
// the gap Qt placed stays as the adjustment a (in thousandths of the size,
// kept without adding up rounding). Everything else is kept as it is.
void PutTextObject(const TContent& content, std::size_t begin, std::size_t end, const TPdfPageFonts& fonts,
                   TTextState& text, std::string& out)
{
    // First operator of the candidate run. Tf and Tm push it past themselves, and any other
    // operator but Td and Tj sets it to the end, which rules out joining unless a later Tf or Tm
    // starts it afresh.
    std::size_t run = begin + 1;
    // The font in force where the run starts, which may have been set before BT.
    TTextState runText = text;
    for (std::size_t i = begin + 1; i < end; ++i) {
        const TOp& op = content.ops[i];
        if (op.op == "Tf") {
            SetFont(content, op, fonts, text);
            runText = text;
            run = i + 1;
        } else if (op.op == "Tm") {
            run = i + 1;
        } else if (op.op != "Td" && op.op != "Tj") {
            run = end;
        }
    }
    // The run's shape: pairs of Td and Tj, every Td after the first along
    // the line.
    bool joins = runText.font && end - run >= 4 && (end - run) % 2 == 0;
    for (std::size_t i = run; joins && i < end; i += 2) {
        const TOp& move = content.ops[i];
        const TOp& show = content.ops[i + 1];
        double dy = 0;
        joins = move.op == "Td" && move.operandCount == 2 && show.op == "Tj" && show.operandCount == 1 &&
                (i == run || (Number(content.Operand(move, 1), dy) && dy == 0));
    }
    std::vector<unsigned> codes;
    std::vector<double> advances;
    // One entry per Tj, as in the advances. The first is the x of the line start, which goes out
    // with its own Td and plays no part in the adjustments.
    std::vector<double> gaps;
    for (std::size_t i = run; joins && i < end; i += 2) {
        double gap = 0;
        joins = Codes(content.Operand(content.ops[i + 1], 0), codes) && Number(content.Operand(content.ops[i], 0), gap);
        double advance = 0;
        for (const unsigned code : codes)
            advance += runText.font->Width(code);
        advances.push_back(advance);
        gaps.push_back(gap);
    }
    if (!joins) {
        for (std::size_t i = begin; i <= end; ++i)
            PutOp(content, content.ops[i], out);
        return;
    }
    // Up to and including the run's first Td, which still places the line.
    for (std::size_t i = begin; i <= run; ++i)
        PutOp(content, content.ops[i], out);
    out += '[';
    std::string hex;
    const double size = runText.size;
    // Where Qt put the next string and where the written run really puts it, both measured from
    // the run's start.
    double target = 0;
    double placed = 0;
    for (std::size_t k = 0; k < advances.size(); ++k) {
        const std::string_view glyphs = content.Operand(content.ops[run + 2 * k + 1], 0);
        for (const char c : glyphs.substr(1, glyphs.size() - 2))
            if (!IsSpace(c))
                hex += c;
        if (k + 1 == advances.size())
            break;
        target += gaps[k + 1];
        const double natural = placed + advances[k] * size / 1000;
        // TJ subtracts its numbers, so a positive one moves left. At size 10, an advance of 500
        // ends at 5; if the next glyph belongs at 6, the adjustment is (5 - 6) * 1000 / 10 = -100.
        const double adjustment = std::round((natural - target) * 1000 / size * 10000) / 10000;
        // Uses the rounded adjustment, as a viewer will, so the next gap corrects this one's
        // rounding error instead of adding to it.
        placed = natural - adjustment * size / 1000;
        // With no adjustment the digits stay in hex and the next glyphs join the same string:
        // <0012> and <0004> become <00120004>.
        if (adjustment != 0) {
            out += '<';
            out += hex;
            out += '>';
            hex.clear();
            PutNumber(adjustment, out);
        }
    }
    out += '<';
    out += hex;
    out += ">]TJ\n";
    PutOp(content, content.ops[end], out);
}

} // namespace

bool TightenPageContent(std::string_view data, const TPdfPageFonts& fonts, std::string& out)
{
    out.clear();
    TContent content;
    if (!content.Parse(data))
        return false;
    // Spacing changes every advance; the runs would need them all.
    for (const TOp& op : content.ops)
        if (op.op == "Tc" || op.op == "Tw" || op.op == "Tz")
            return false;
    struct TGroup
    {
        // Length of the output before the q was written; cutting back to it removes the q as well.
        std::size_t outSize;
        bool marks;
        // Font state at the q, which Q brings back.
        TTextState text;
    };
    std::vector<TGroup> groups;
    TTextState text;
    // Marks just the innermost open group; a group that is kept passes the mark outward when its Q
    // is written.
    const auto marked = [&groups]() {
        if (!groups.empty())
            groups.back().marks = true;
    };
    for (std::size_t i = 0; i < content.ops.size(); ++i) {
        const TOp& op = content.ops[i];
        if (op.op == "q") {
            groups.push_back({out.size(), false, text});
            PutOp(content, op, out);
        } else if (op.op == "Q" && !groups.empty()) {
            const TGroup group = groups.back();
            groups.pop_back();
            text = group.text;
            if (!group.marks) {
                // Nothing was drawn between q and Q: the pair and the state
                // changes within it go.
                out.resize(group.outSize);
                // The enclosing group is not marked, so "q q 1 0 0 1 5 5 cm Q Q" vanishes
                // altogether.
                continue;
            }
            PutOp(content, op, out);
            // The group is already popped, so this marks the one around it, which would otherwise
            // be cut away with this drawing inside.
            marked();
        } else if (op.op == "BT") {
            std::size_t end = i + 1;
            while (end < content.ops.size() && content.ops[end].op != "ET" && content.ops[end].op != "BT")
                ++end;
            // A text object that never ends, or a BT inside another, is damaged syntax.
            if (end >= content.ops.size() || content.ops[end].op != "ET")
                return false;
            PutTextObject(content, i, end, fonts, text, out);
            marked();
            i = end;
        } else {
            if (op.op == "Tf")
                SetFont(content, op, fonts, text);
            else if (!ChangesStateOnly(op.op))
                marked();
            PutOp(content, op, out);
        }
    }
    return true;
}

// Two forms may alternate: a first code with an array of widths, or first code, last code and one
// width. [3 [500 600] 10 12 250] gives 500 to code 3, 600 to 4 and 250 to 10 through 12. On
// failure, widths read so far stay in the map.
bool ReadPdfWidths(const TValue& array, TPdfFontWidths& widths)
{
    if (array.kind != TKind::Array)
        return false;
    const std::vector<TValue>& items = array.items;
    // Codes have two bytes; the limit also bounds the range loop below.
    const auto integer = [](const TValue& value, long long& out) {
        return value.Integer(out) && out >= 0 && out <= 0xffff;
    };
    const auto number = [](const TValue& value, double& out) {
        return value.kind == TKind::Number && Number(value.text, out);
    };
    for (std::size_t i = 0; i < items.size();) {
        long long first = 0;
        if (!integer(items[i], first) || i + 1 >= items.size())
            return false;
        if (items[i + 1].kind == TKind::Array) {
            long long code = first;
            for (const TValue& item : items[i + 1].items) {
                double width = 0;
                if (!number(item, width) || code > 0xffff)
                    return false;
                widths.widths[unsigned(code++)] = width;
            }
            i += 2;
            continue;
        }
        long long last = 0;
        double width = 0;
        if (i + 2 >= items.size() || !integer(items[i + 1], last) || last < first || !number(items[i + 2], width))
            return false;
        for (long long code = first; code <= last; ++code)
            widths.widths[unsigned(code)] = width;
        i += 3;
    }
    return true;
}
