#pragma once

#include "archive/engine.h"

#include <QString>

#include <atomic>
#include <functional>
#include <vector>

namespace velmor {

// The engine's stream over one file, a numbered volume set read as one
// stream, or an output series that starts a new volume file at each volume
// size. Created by the archive object, reference counted like every engine object.
class cKRstream final : public sz::IInStream,
                        public sz::IOutStream,
                        public sz::IStreamGetSize,
                        public sz::IOutStreamFlush
{
public:
    cKRstream();
    cKRstream(const cKRstream &) = delete;
    cKRstream &operator=(const cKRstream &) = delete;

    bool frInit(const QString &path, bool forWriting, bool asVolumes, double volumeSize = 0,
        std::int32_t attributes = 0, double modified = 0, double initialSize = 0);
    bool frReopen(const QString &path);
    double frGetSize();
    qint64 frSeek(qint64 offset, int origin, std::uint64_t *newPosition = nullptr);
    std::uint32_t frRead(void *buffer, std::uint32_t count, std::uint32_t *read = nullptr);
    std::uint32_t frWrite(const void *buffer, std::uint32_t count, std::uint32_t *written = nullptr);
    void frSetSize(qint64 size);

    // Raised for each output volume after the first is started.
    std::function<void(QString &fileName)> NotifyNewStream;
    // Refuse to open a symbolic link planted at the path (extraction targets).
    void setNoFollow(bool on) { m_noFollow = on; }

    QString name() const { return m_name; }
    // Text of the last error answered to the engine; empty when none.
    QString lastError() const { return m_error; }
    int volumeCount() const { return int(m_volumes.size()); }

    // IUnknown
    sz::HRESULT QueryInterface(const sz::GUID &iid, void **out) override;
    std::uint32_t AddRef() override;
    std::uint32_t Release() override;
    // ISequentialInStream / IInStream
    sz::HRESULT Read(void *data, std::uint32_t size, std::uint32_t *processed) override;
    // ISequentialOutStream / IOutStream
    sz::HRESULT Write(const void *data, std::uint32_t size, std::uint32_t *processed) override;
    sz::HRESULT Seek(std::int64_t offset, std::uint32_t origin, std::uint64_t *newPosition) override;
    sz::HRESULT SetSize(std::uint64_t newSize) override;
    // IStreamGetSize
    sz::HRESULT GetSize(std::uint64_t *size) override;
    // IOutStreamFlush
    sz::HRESULT Flush() override;

private:
    struct VolumeEntry
    {
        qint64 start = 0;
        qint64 end = 0;
        QString path;
    };

    ~cKRstream();
    bool openSingle(const QString &path, bool forWriting, bool truncate);
    void pvTerminate();
    cKRstream *pvGetStream(qint64 position, qint64 &start);
    bool pvAddNewStream();
    void pvLogError(const QString &procedure, const QString &description);
    static QString VolumeBase(const QString &name);
    static QString VolumeName(const QString &base, qsizetype number);

    std::atomic<std::uint32_t> m_refs { 1 };
    int m_fd = -1;
    bool m_isVolumes = false;
    bool m_forWriting = false;
    bool m_noFollow = false;
    std::vector<VolumeEntry> m_volumes;
    // One file open at a time: volumes are opened when the engine reaches them.
    sz::ComPtr<cKRstream> m_sub;
    qint64 m_volumeSize = 0;
    qint64 m_writtenEnd = 0;
    QString m_name;
    qint64 m_position = 0;
    std::int32_t m_attributes = 0;
    double m_modified = 0;
    QString m_error;
};

} // namespace velmor
