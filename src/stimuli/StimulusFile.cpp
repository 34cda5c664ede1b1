// Reading and writing the ".dat" layout described in StimuliClass.h.

#include "stimuli/StimuliClass.h"

#include "platform/Error.h"
#include "platform/FileError.h"
#include "platform/Numbers.h"
#include "platform/TextEncoding.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <optional>

namespace tavilo::stimuli {

namespace {

// These three fields come first, with no padding between them: a 32-bit sampling frequency, a
// 64-bit duration and a 32-bit channel count, 16 bytes in all.
constexpr qint64 FixedHeaderSize = 4 + 8 + 4;
// The smallest channel header: an empty name, CR LF and the divider.
constexpr qint64 MinChannelHeaderSize = 2 + 4;
// Headers are parsed from the start of the file, read this much at a time.
constexpr qint64 HeaderChunk = 64 * 1024;

// One channel as the headers describe it. Only the title is stored as such: the frequency is
// worked out from the divider, and the count from the frequency and the set's duration.
struct ChannelHeader
{
    QString title;
    double frequency = 0;
    qsizetype count = 0;
};

// What the headers tell of the whole file. The samples start at valuesOffset and follow channel
// after channel, in header order, with nothing between them.
struct Layout
{
    qint32 feg = 0;
    double duration = 0;
    std::vector<ChannelHeader> channels;
    qint64 valuesOffset = 0;
};

[[noreturn]] void invalid(const QString &path, const QString &reason)
{
    throw Error(QStringLiteral("Le fichier stimuli \"%1\" est invalide : %2")
                    .arg(QDir::toNativeSeparators(path), reason));
}

QString truncatedReason()
{
    return QStringLiteral("il se termine avant la fin de son en-tête");
}

// Copies the bytes out instead of casting the pointer: after a name of any length, a number may
// start at an address that is not aligned for its type.
template <class T>
T readLittleEndian(const char *data)
{
    T value;
    std::memcpy(&value, data, sizeof value);
    return qFromLittleEndian(value);
}

// Parses the headers from the first bytes of the file. Returns nullopt when
// `head` ends before the headers do but the file is longer: the caller
// reads more and parses again. Every count is checked against the file size
// before anything is reserved.
std::optional<Layout> parseLayout(const QByteArray &head, qint64 fileSize, const QString &path)
{
    // Once `head` holds the whole file, running short is an error and no longer a request for
    // more. This is what ends the reading loop in Read: nullopt is returned only while bytes
    // remain to be read.
    const bool whole = head.size() == fileSize;
    // True when the bytes are in `head`, false when the caller must read more; throws when the
    // file itself stops short.
    const auto need = [&](qint64 position, qint64 bytes) {
        if (position + bytes <= head.size())
            return true;
        if (whole)
            invalid(path, truncatedReason());
        return false;
    };
    if (!need(0, FixedHeaderSize))
        return std::nullopt;
    Layout layout;
    const char *data = head.constData();
    layout.feg = readLittleEndian<qint32>(data);
    layout.duration = readLittleEndian<double>(data + 4);
    const qint32 channelCount = readLittleEndian<qint32>(data + 12);
    if (layout.feg <= 0)
        invalid(path, QStringLiteral("la fréquence d'échantillonnage %1 n'est pas supérieure à 0").arg(layout.feg));
    // NaN compares false with everything, so `< 0.0` alone would let it through; isfinite refuses
    // it, and infinity too. A duration of 0 is accepted.
    if (!std::isfinite(layout.duration) || layout.duration < 0.0) {
        invalid(path, QStringLiteral("la durée %1 n'est pas un nombre positif de millisecondes")
                          .arg(platform::formatReal(layout.duration, u'.')));
    }
    if (channelCount < 0)
        invalid(path, QStringLiteral("le nombre de canaux %1 est négatif").arg(channelCount));
    // Each channel takes at least 6 bytes, which bounds the count before the reserve below. A file
    // of 100 bytes has 84 after the fixed header: 14 channels could fit, 15 (90 bytes) are
    // refused. The product is taken in 64 bits so that a huge count cannot overflow.
    if (qint64(channelCount) * MinChannelHeaderSize > fileSize - FixedHeaderSize)
        invalid(path, truncatedReason());

    layout.channels.reserve(size_t(channelCount));
    qint64 position = FixedHeaderSize;
    for (qint32 c = 0; c < channelCount; ++c) {
        // The name ends at the first CR immediately followed by LF.
        qint64 end = -1;
        // The bound leaves out a CR that is the last byte of `head`: its LF may be in the next
        // chunk, and the pair is found when the longer head is parsed. A CR without LF stays part
        // of the name.
        for (qint64 i = position; i + 1 < head.size(); ++i) {
            if (data[i] == '\r' && data[i + 1] == '\n') {
                end = i;
                break;
            }
        }
        if (end < 0) {
            if (whole) {
                invalid(path, QStringLiteral("le nom du canal %1 dépasse la fin du fichier").arg(c + 1));
            }
            return std::nullopt;
        }
        ChannelHeader channel;
        channel.title = platform::decode(QByteArrayView(data + position, end - position),
                                         platform::TextEncoding::Windows1252);
        position = end + 2;
        if (!need(position, 4))
            return std::nullopt;
        const qint32 divider = readLittleEndian<qint32>(data + position);
        position += 4;
        if (divider <= 0) {
            invalid(path, QStringLiteral("le diviseur du canal \"%1\" (%2) n'est pas supérieur à 0")
                              .arg(channel.title)
                              .arg(divider));
        }
        // Divided as doubles, so a divider that does not divide the frequency evenly keeps its
        // fraction: 1000 with divider 4 gives 250 Hz, with divider 3 gives 333.33 Hz.
        channel.frequency = double(layout.feg) / double(divider);
        // The refusal of a sample count knows nothing of the file; it is thrown again with the
        // path, like the other header errors.
        try {
            channel.count = sampleCountFor(channel.frequency, layout.duration, channel.title);
        } catch (const Error &error) {
            invalid(path, error.message());
        }
        layout.channels.push_back(std::move(channel));
    }
    layout.valuesOffset = position;

    // Each channel is checked against what the previous ones leave, without adding up a total.
    // With 1000 bytes left, a channel of 100 samples takes 800 and a second one of 100 is refused,
    // as only 200 remain. Bytes left over at the end are accepted.
    qint64 available = fileSize - position;
    for (const ChannelHeader &channel : layout.channels) {
        const qint64 bytes = qint64(channel.count) * 8;
        if (bytes > available) {
            invalid(path, QStringLiteral("il contient moins de valeurs que sa durée et ses canaux "
                                         "n'en annoncent (canal \"%1\")")
                              .arg(channel.title));
        }
        available -= bytes;
    }
    return layout;
}

} // namespace

// Builds the new set in local variables and moves it into the members only after the last sample
// is read, so a failure at any step leaves the set as it was.
void TStimuli::Read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw platform::FileError(QStringLiteral("Impossible de lire \"%1\" : %2")
                                      .arg(QDir::toNativeSeparators(path), file.errorString()));
    }
    const qint64 fileSize = file.size();
    const auto readFailed = [&] {
        throw platform::FileError(QStringLiteral("Impossible de lire \"%1\" : %2")
                                      .arg(QDir::toNativeSeparators(path), file.errorString()));
    };

    QByteArray head;
    std::optional<Layout> layout;
    // The limit doubles at each pass (64 KB, 128 KB, ...) until the headers fit. A smaller file is
    // read whole at the first pass, and an empty one goes to parseLayout as a whole file, which
    // refuses it.
    qint64 chunk = HeaderChunk;
    while (!layout) {
        const qint64 wanted = std::min(fileSize, chunk) - head.size();
        const QByteArray more = file.read(wanted);
        if (more.size() != wanted)
            readFailed();
        head += more;
        // Parsing starts again from the first byte each time; nothing is kept from a pass that
        // ended too early.
        layout = parseLayout(head, fileSize, path);
        chunk *= 2;
    }

    std::vector<std::unique_ptr<TStimulus>> stimuli;
    stimuli.reserve(layout->channels.size());
    // The chunks read for the headers usually run into the samples, so the position has to go back
    // to the first of them.
    if (!file.seek(layout->valuesOffset))
        readFailed();
    for (const ChannelHeader &channel : layout->channels) {
        // The read below fills m_values in place: the constructor must have given it channel.count
        // samples, from the same frequency and duration that parseLayout used.
        auto stimulus = std::make_unique<TStimulus>(channel.title, channel.frequency, layout->duration);
        const qint64 bytes = qint64(channel.count) * 8;
        if (file.read(reinterpret_cast<char *>(stimulus->m_values.data()), bytes) != bytes)
            readFailed();
        if constexpr (Q_BYTE_ORDER == Q_BIG_ENDIAN) {
            for (double &v : stimulus->m_values)
                v = qFromLittleEndian(v);
        }
        stimuli.push_back(std::move(stimulus));
    }

    // Nothing below can fail on the file any more; the set now matches it and is no longer
    // modified.
    m_stimuli = std::move(stimuli);
    m_duration = layout->duration;
    m_fileFrequency = layout->feg;
    m_modified = false;
}

// Builds the headers in memory, then writes them and the samples in the order of the set, the
// layout that Read expects. `feg` is the frequency the dividers refer to.
void TStimuli::Write(const QString &path, int feg)
{
    // Everything that can be refused is refused before the file is touched.
    QByteArray header;
    {
        // The size of a field is that of the type passed in, hence the qint32 casts at the calls:
        // another integer type would shift everything after it.
        const auto append = [&](const auto &value) {
            const auto little = qToLittleEndian(value);
            header.append(reinterpret_cast<const char *>(&little), sizeof little);
        };
        append(qint32(feg));
        append(m_duration);
        append(qint32(m_stimuli.size()));
        for (const auto &stimulus : m_stimuli) {
            const QString &title = stimulus->title();
            // A name is ended by CR LF in the file, so one that held it would be cut there on
            // reading. A single CR or LF is refused as well.
            if (title.contains(u'\r') || title.contains(u'\n')) {
                throw Error(QStringLiteral("Le nom de canal \"%1\" contient un retour à la ligne et ne "
                                           "peut pas être enregistré dans un fichier stimuli.")
                                .arg(title.simplified()));
            }
            // A negative position means that the whole title could be encoded. Otherwise the
            // message gives the character's code on at least four hexadecimal digits.
            const platform::EncodeResult name = platform::encode(title, platform::TextEncoding::Windows1252);
            if (name.unrepresentableAt >= 0) {
                throw Error(QStringLiteral("Le nom de canal \"%1\" contient le caractère U+%2, qui ne peut "
                                           "pas être enregistré dans un fichier stimuli (Windows-1252).")
                                .arg(title)
                                .arg(uint(name.unrepresentable), 4, 16, QChar(u'0')));
            }
            header += name.bytes;
            header += "\r\n";
            // The file holds the divider, from which Read finds the frequency again: 250 Hz under
            // a `feg` of 1000 has to be written as 4.
            append(qint32(dividerFor(feg, stimulus->frequency(), title)));
        }
    }

    platform::writeFileWith(path, [&](QIODevice &device) {
        const auto put = [&](const char *data, qint64 bytes) {
            if (device.write(data, bytes) != bytes) {
                throw platform::FileError(QStringLiteral("Impossible d'enregistrer \"%1\" : %2")
                                              .arg(QDir::toNativeSeparators(path), device.errorString()));
            }
        };
        put(header.constData(), header.size());
        for (const auto &stimulus : m_stimuli) {
            // SetDuration keeps every stimulus at n samples; one extended by
            // LoadBinary writes its first n, and a shorter one ends in zeros.
            const qsizetype n = sampleCountFor(stimulus->frequency(), m_duration, stimulus->title());
            // No sample count is stored, so Read counts on exactly n per channel. With n = 1000, a
            // stimulus of 1200 samples writes its first 1000, and one of 800 writes them all, then
            // 200 zeros.
            const qsizetype held = std::min<qsizetype>(n, stimulus->sampleCount());
            if constexpr (Q_BYTE_ORDER == Q_BIG_ENDIAN) {
                std::vector<double> values(static_cast<size_t>(held));
                for (qsizetype i = 0; i < held; ++i)
                    values[size_t(i)] = qToLittleEndian(stimulus->m_values[size_t(i)]);
                put(reinterpret_cast<const char *>(values.data()), qint64(held) * 8);
            } else {
                put(reinterpret_cast<const char *>(stimulus->m_values.data()), qint64(held) * 8);
            }
            if (held < n) {
                const std::vector<double> zeros(size_t(n - held), 0.0);
                put(reinterpret_cast<const char *>(zeros.data()), qint64(zeros.size()) * 8);
            }
        }
    });
    // Reached only when nothing was thrown: after a failed save the set keeps its modified mark.
    setModified(false);
}

} // namespace tavilo::stimuli
