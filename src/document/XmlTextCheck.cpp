#include "document/XmlTextCheck.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string_view>
#include <unordered_set>

namespace tavilo::document {

namespace {


QString hex(char32_t c)
{
    return QStringLiteral("U+%1").arg(uint(c), 4, 16, QChar(u'0')).toUpper();
}

QString quoted(std::string_view text)
{
    return QStringLiteral("« ") + QString::fromUtf8(text.data(), qsizetype(text.size()))
           + QStringLiteral(" »");
}

// Eight bytes at a time, each byte exactly (no carry reaches the next
// byte): the high bit of a byte of the result is set when that byte of
// `block` is below `limit` (at most 0x80), or equal to `value`.
constexpr quint64 Ones = 0x0101010101010101ULL;
constexpr quint64 Lows = 0x7F7F7F7F7F7F7F7FULL;
constexpr quint64 Highs = 0x8080808080808080ULL;

inline quint64 bytesBelow(quint64 block, unsigned limit)
{
    const quint64 atLeast = (block & Lows) + Ones * (0x80 - limit);
    return ~(atLeast | block) & Highs;
}

inline quint64 bytesEqual(quint64 block, unsigned value)
{
    const quint64 x = block ^ (Ones * value);
    const quint64 nonZero = (x & Lows) + Lows;
    return ~(nonZero | x) & Highs;
}

// The first index from `from` on whose byte is `a` or `b`, or the size of
// the text: eight bytes at a time where the byte order allows it. Text and
// attribute values are most of a document and hold few of the bytes looked
// for.
size_t findEither(std::string_view text, size_t from, char a, char b)
{
    const char *data = text.data();
    const size_t size = text.size();
    if constexpr (std::endian::native == std::endian::little) {
        while (from + 8 <= size) {
            quint64 block;
            std::memcpy(&block, data + from, 8);
            const quint64 found = bytesEqual(block, static_cast<unsigned char>(a))
                                  | bytesEqual(block, static_cast<unsigned char>(b));
            if (found)
                return from + size_t(std::countr_zero(found) / 8);
            from += 8;
        }
    }
    while (from < size && data[from] != a && data[from] != b)
        ++from;
    return from;
}

// Byte classes of the markup walk.
enum : unsigned char { Blank = 1, NameStop = 2 };
constexpr std::array<unsigned char, 256> byteClasses()
{
    std::array<unsigned char, 256> classes{};
    for (const char c : {' ', '\t', '\r', '\n'})
        classes[static_cast<unsigned char>(c)] = Blank | NameStop;
    for (const char c : {'=', '>', '/'})
        classes[static_cast<unsigned char>(c)] = NameStop;
    return classes;
}
constexpr std::array<unsigned char, 256> ByteClasses = byteClasses();

bool hasClass(char c, unsigned char bits)
{
    return ByteClasses[static_cast<unsigned char>(c)] & bits;
}

bool isBlank(char c)
{
    return hasClass(c, Blank);
}

// Whether the sixteen bytes at `data` hold nothing the character check
// must look at closely: no control character but tab and the line ends, no
// byte 0xEF (which starts U+FFFE and U+FFFF).
bool plainBlock16(const unsigned char *data)
{
#if defined(__SSE2__) || defined(_M_X64)
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data));
    // Unsigned "below 0x20": the byte equals its minimum with 0x1F.
    const __m128i below = _mm_cmpeq_epi8(_mm_min_epu8(block, _mm_set1_epi8(0x1F)), block);
    const __m128i allowed = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('\t')),
                                                      _mm_cmpeq_epi8(block, _mm_set1_epi8('\n'))),
                                         _mm_cmpeq_epi8(block, _mm_set1_epi8('\r')));
    const __m128i control = _mm_andnot_si128(allowed, below);
    const __m128i ef = _mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(0xEF)));
    return _mm_movemask_epi8(_mm_or_si128(control, ef)) == 0;
#else
    for (int half = 0; half < 2; ++half) {
        quint64 block;
        std::memcpy(&block, data + 8 * half, 8);
        const quint64 control = bytesBelow(block, 0x20)
                                & ~(bytesEqual(block, '\t') | bytesEqual(block, '\n') | bytesEqual(block, '\r'));
        if ((control | bytesEqual(block, 0xEF)) != 0)
            return false;
    }
    return true;
#endif
}

// Characters come first: a raw control character is refused wherever it
// stands, even in a comment.
XmlTextFault findForbiddenCharacter(QByteArrayView text)
{
    const auto *data = reinterpret_cast<const unsigned char *>(text.data());
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
        // Sixteen bytes at a time, at the speed of memory: indented text is
        // full of tabs and line ends, which must not slow the scan down. Only
        // a block holding something else is looked at byte by byte.
        qsizetype end = size;
        if (i + 16 <= size) {
            if (plainBlock16(data + i)) {
                i += 16;
                continue;
            }
            end = i + 16;
        }
        for (; i < end; ++i) {
            const unsigned char b = data[i];
            if (b < 0x20 && b != '\t' && b != '\n' && b != '\r')
                return {i, QStringLiteral("caractère de contrôle %1 interdit dans un document XML").arg(hex(b))};
            // U+FFFE and U+FFFF, the two non-characters of the basic plane.
            if (b == 0xEF && i + 2 < size && data[i + 1] == 0xBF && data[i + 2] >= 0xBE)
                return {i, QStringLiteral("caractère %1 interdit dans un document XML").arg(hex(0xFFF0 + (data[i + 2] & 0x0F)))};
        }
    }
    return {};
}

// Walks the markup of a text before the parser reads it. Every index is
// checked against the end, so text that is not well-formed ends the walk
// without a read past the end; the parser then says what is wrong with it.
class MarkupWalker
{
public:
    explicit MarkupWalker(QByteArrayView text)
        : m_text(text.data(), size_t(text.size()))
    {
    }

    XmlTextFault run()
    {
        // The declaration may follow a byte order mark and, as the reader
        // allows, blank lines; nothing else.
        size_t i = startsWith(0, "\xEF\xBB\xBF") ? 3 : 0;
        m_declarationAllowedAt = skipBlanks(i);
        while (i < m_text.size() && !m_fault) {
            const char c = m_text[i];
            if (c == '<')
                i = markup(i);
            else if (m_depth <= 0)
                i = outsideRoot(i);
            else if (c == '&')
                i = reference(i);
            else
                i = nextMarkOrReference(i + 1);
        }
        return m_fault;
    }

private:
    // Text between markup is most of a document: skipped eight bytes at a time.
    size_t nextMarkOrReference(size_t from) const { return findEither(m_text, from, '<', '&'); }

    bool startsWith(size_t at, std::string_view prefix) const
    {
        return m_text.substr(at, prefix.size()) == prefix;
    }

    size_t past(size_t from, std::string_view terminator) const
    {
        const size_t found = m_text.find(terminator, from);
        return found == std::string_view::npos ? m_text.size() : found + terminator.size();
    }

    void fail(size_t at, const QString &reason)
    {
        if (!m_fault)
            m_fault = XmlTextFault{qsizetype(at), reason};
    }

    // At '&': a character reference must name an XML character. Named
    // references are the parser's business.
    size_t reference(size_t at)
    {
        if (!startsWith(at, "&#"))
            return at + 1;
        size_t j = at + 2;
        const bool hexadecimal = j < m_text.size() && m_text[j] == 'x';
        if (hexadecimal)
            ++j;
        const size_t digitsStart = j;
        char32_t value = 0;
        bool tooLarge = false;
        for (; j < m_text.size(); ++j) {
            const char d = m_text[j];
            int digit;
            if (d >= '0' && d <= '9')
                digit = d - '0';
            else if (hexadecimal && d >= 'a' && d <= 'f')
                digit = d - 'a' + 10;
            else if (hexadecimal && d >= 'A' && d <= 'F')
                digit = d - 'A' + 10;
            else
                break;
            // Past U+10FFFF the value no longer matters: it is refused.
            if (!tooLarge) {
                value = value * (hexadecimal ? 16 : 10) + char32_t(digit);
                tooLarge = value > 0x10FFFF;
            }
        }
        const size_t shownEnd = std::min(j + 1, m_text.size());
        const std::string_view shown = m_text.substr(at, std::min<size_t>(shownEnd - at, 24));
        if (j == digitsStart || j >= m_text.size() || m_text[j] != ';') {
            fail(at, QStringLiteral("référence de caractère %1 mal formée").arg(quoted(shown)));
            return j;
        }
        if (tooLarge || !isXmlCharacter(value))
            fail(at, QStringLiteral("la référence de caractère %1 ne désigne pas un caractère XML").arg(quoted(shown)));
        return j + 1;
    }

    // Outside the root element only blanks may stand between markup: the
    // parser would keep other text, and a save would move it.
    size_t outsideRoot(size_t at)
    {
        const size_t end = skipBlanks(at);
        if (end < m_text.size() && m_text[end] != '<')
            fail(end, QStringLiteral("du texte se trouve hors de l'élément racine"));
        return end;
    }

    size_t markup(size_t at)
    {
        // Start tags are most of the markup: told apart by the next byte.
        const char next = at + 1 < m_text.size() ? m_text[at + 1] : '\0';
        if (next == '/') {
            --m_depth;
            return past(at + 2, ">");
        }
        if (next == '?') {
            if (startsWith(at, "<?xml") && at + 5 < m_text.size()
                && (isBlank(m_text[at + 5]) || m_text[at + 5] == '?') && at != m_declarationAllowedAt) {
                // Read as a declaration where it stands, saved at the top.
                fail(at, QStringLiteral("la déclaration XML n'est pas au début du document"));
                return m_text.size();
            }
            return past(at + 2, "?>");
        }
        if (next == '!') {
            if (startsWith(at, "<!--"))
                return past(at + 4, "-->");
            if (startsWith(at, "<![CDATA["))
                return past(at + 9, "]]>");
            return doctype(at + 2);
        }
        return startTag(at);
    }

    // The internal subset may hold '>' inside brackets and quotes.
    size_t doctype(size_t j)
    {
        int brackets = 0;
        char quote = 0;
        for (; j < m_text.size(); ++j) {
            const char c = m_text[j];
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '[') {
                ++brackets;
            } else if (c == ']') {
                --brackets;
            } else if (c == '>' && brackets <= 0) {
                return j + 1;
            }
        }
        return j;
    }

    size_t skipBlanks(size_t j) const
    {
        while (j < m_text.size() && isBlank(m_text[j]))
            ++j;
        return j;
    }

    size_t nameEnd(size_t j) const
    {
#if defined(__SSE2__) || defined(_M_X64)
        // Sixteen bytes at a time: names are short, a byte at a time costs a
        // test per byte of every name of the document.
        while (j + 16 <= m_text.size()) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(m_text.data() + j));
            __m128i stop = _mm_cmpeq_epi8(block, _mm_set1_epi8(' '));
            for (const char c : {'\t', '\n', '\r', '=', '>', '/'})
                stop = _mm_or_si128(stop, _mm_cmpeq_epi8(block, _mm_set1_epi8(c)));
            if (const int found = _mm_movemask_epi8(stop))
                return j + size_t(std::countr_zero(unsigned(found)));
            j += 16;
        }
#endif
        while (j < m_text.size() && !hasClass(m_text[j], NameStop))
            ++j;
        return j;
    }

    size_t startTag(size_t at)
    {
        ++m_depth;
        const size_t nameStart = at + 1;
        size_t j = nameEnd(nameStart);
        const std::string_view element = m_text.substr(nameStart, j - nameStart);
        if (m_depth == 1 && ++m_roots == 2)
            fail(at, QStringLiteral("un second élément racine %1 suit le premier").arg(quoted(element)));
        if (m_depth > MaxNestingDepth) {
            fail(at, QStringLiteral("les éléments sont imbriqués sur plus de %1 niveaux").arg(MaxNestingDepth));
            return m_text.size();
        }

        m_nameCount = 0;
        if (!m_largeNames.empty())
            m_largeNames.clear();
        for (;;) {
            j = skipBlanks(j);
            if (j >= m_text.size())
                return j;
            if (m_text[j] == '>')
                return j + 1;
            if (m_text[j] == '/') {
                --m_depth;
                return past(j, ">");
            }
            const size_t attributeStart = j;
            j = nameEnd(j);
            if (j == attributeStart)
                return j + 1; // not an attribute: leave the rest to the parser
            attributeNamed(m_text.substr(attributeStart, j - attributeStart), element, attributeStart);
            j = skipBlanks(j);
            if (j >= m_text.size() || m_text[j] != '=')
                return j;
            j = skipBlanks(j + 1);
            if (j >= m_text.size() || (m_text[j] != '"' && m_text[j] != '\''))
                return j;
            const char quote = m_text[j++];
            j = attributeValueEnd(j, quote);
        }
    }

    // From the first character of an attribute value to just past its
    // closing quote, checking its character references: values are skipped
    // eight bytes at a time, as the text between markup.
    size_t attributeValueEnd(size_t j, char quote)
    {
        while (j < m_text.size() && !m_fault) {
            j = findEither(m_text, j, quote, '&');
            if (j >= m_text.size() || m_text[j] == quote)
                return j + 1;
            j = reference(j);
        }
        return j + 1;
    }

    // Length and first and last byte: two different names of one element
    // rarely share it, so the names themselves are seldom compared.
    static quint32 nameKey(std::string_view name)
    {
        return name.empty() ? 0
                            : quint32(name.size()) << 16 | quint32(static_cast<unsigned char>(name.front())) << 8
                                  | static_cast<unsigned char>(name.back());
    }

    void attributeNamed(std::string_view name, std::string_view element, size_t at)
    {
        bool repeated = false;
        // Most elements carry a handful of attributes, compared in place; a
        // hostile one with thousands is looked up through a set.
        if (m_nameCount < m_names.size()) {
            const quint32 key = nameKey(name);
            for (size_t k = 0; k < m_nameCount && !repeated; ++k)
                repeated = m_keys[k] == key && m_names[k] == name;
            m_keys[m_nameCount] = key;
            m_names[m_nameCount++] = name;
        } else {
            if (m_largeNames.empty())
                m_largeNames.insert(m_names.begin(), m_names.end());
            repeated = !m_largeNames.insert(name).second;
        }
        if (repeated) {
            fail(at, QStringLiteral("l'attribut %1 est donné deux fois dans l'élément %2")
                         .arg(quoted(name), quoted(element)));
        }
    }

    std::string_view m_text;
    size_t m_declarationAllowedAt = 0;
    int m_depth = 0;
    int m_roots = 0;
    std::array<std::string_view, 16> m_names;
    std::array<quint32, 16> m_keys;
    size_t m_nameCount = 0;
    std::unordered_set<std::string_view> m_largeNames;
    XmlTextFault m_fault;
};

} // namespace

bool isXmlCharacter(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

XmlTextFault findXmlTextFault(QByteArrayView utf8)
{
    if (XmlTextFault fault = findForbiddenCharacter(utf8))
        return fault;
    return MarkupWalker(utf8).run();
}

TextPosition positionOf(QByteArrayView utf8, qsizetype offset)
{
    TextPosition position;
    offset = std::clamp<qsizetype>(offset, 0, utf8.size());
    for (qsizetype i = 0; i < offset; ++i) {
        const char c = utf8[i];
        if (c == '\n' || (c == '\r' && (i + 1 >= utf8.size() || utf8[i + 1] != '\n'))) {
            ++position.line;
            position.column = 1;
        } else if (c != '\r' && (static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++position.column;
        }
    }
    return position;
}

} // namespace tavilo::document
