#include "document/XmlTextCheck.h"

#include <cstring>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace tavilo::document {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

QString hex(char32_t c)
{
    return QStringLiteral("U+%1").arg(uint(c), 4, 16, QChar(u'0')).toUpper();
}

QString quoted(std::string_view text)
{
    return QStringLiteral("« ") + QString::fromUtf8(text.data(), qsizetype(text.size()))
           + QStringLiteral(" »");
}

// Characters come first: a raw control character is refused wherever it
// stands, even in a comment.
XmlTextFault findForbiddenCharacter(QByteArrayView text)
{
    const auto *data = reinterpret_cast<const unsigned char *>(text.data());
    const qsizetype size = text.size();
    constexpr quint64 ones = 0x0101010101010101ULL;
    constexpr quint64 highs = 0x8080808080808080ULL;
    qsizetype i = 0;
    while (i < size) {
        // Eight bytes at a time: only a block holding a byte below 0x20 or
        // the byte 0xEF (which starts U+FFFE and U+FFFF) is looked at closely.
        qsizetype end = size;
        if (i + 8 <= size) {
            quint64 block;
            std::memcpy(&block, data + i, 8);
            const quint64 low = (block - ones * 0x20) & ~block & highs;
            const quint64 ef = block ^ (ones * 0xEF);
            const quint64 isEf = (ef - ones) & ~ef & highs;
            if ((low | isEf) == 0) {
                i += 8;
                continue;
            }
            end = i + 8;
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
    // Text between markup is most of a document: skipped with memchr.
    size_t nextMarkOrReference(size_t from) const
    {
        const char *begin = m_text.data() + from;
        const size_t length = m_text.size() - from;
        const void *lt = std::memchr(begin, '<', length);
        const size_t limit = lt ? size_t(static_cast<const char *>(lt) - begin) : length;
        const void *amp = std::memchr(begin, '&', limit);
        return from + (amp ? size_t(static_cast<const char *>(amp) - begin) : limit);
    }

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
        if (startsWith(at, "<?xml") && at + 5 < m_text.size() && (isBlank(m_text[at + 5]) || m_text[at + 5] == '?')
            && at != m_declarationAllowedAt) {
            // Read as a declaration where it stands, saved at the top.
            fail(at, QStringLiteral("la déclaration XML n'est pas au début du document"));
            return m_text.size();
        }
        if (startsWith(at, "<!--"))
            return past(at + 4, "-->");
        if (startsWith(at, "<![CDATA["))
            return past(at + 9, "]]>");
        if (startsWith(at, "<?"))
            return past(at + 2, "?>");
        if (startsWith(at, "<!"))
            return doctype(at + 2);
        if (startsWith(at, "</")) {
            --m_depth;
            return past(at + 2, ">");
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
        while (j < m_text.size() && !isBlank(m_text[j]) && m_text[j] != '=' && m_text[j] != '>'
               && m_text[j] != '/')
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

        m_names.clear();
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
            while (j < m_text.size() && m_text[j] != quote && !m_fault)
                j = m_text[j] == '&' ? reference(j) : j + 1;
            ++j;
        }
    }

    void attributeNamed(std::string_view name, std::string_view element, size_t at)
    {
        bool repeated;
        // Most elements carry a handful of attributes; a hostile one with
        // thousands is looked up through a set.
        if (m_names.size() < 16) {
            repeated = std::find(m_names.begin(), m_names.end(), name) != m_names.end();
            m_names.push_back(name);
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
    std::vector<std::string_view> m_names;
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
