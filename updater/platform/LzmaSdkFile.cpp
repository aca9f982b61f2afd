/*
 * Supplies the LZMA SDK's allocator and a read-only stdio file stream. InFile_Open opens only a
 * plain file, File_Read fills a buffer through fread, and the sequential stream's Read forwards to
 * File_Read. SeqInStream_ReadMax then loops until the wanted count or the end. File_Construct must
 * run first, so File_Close on a never-opened file returns 0.
 */
#include "LzmaSdkFile.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void *szAlloc(void *, size_t size)
{
    // A zero size yields null rather than whatever malloc(0) returns.
    return size == 0 ? nullptr : malloc(size);
}

void szFree(void *, void *address)
{
    free(address);
}

SRes fileSeqInStreamRead(void *pp, void *buf, size_t *size)
{
    CFileSeqInStream *p = static_cast<CFileSeqInStream *>(pp);
    // Any read error becomes SZ_ERROR_READ; a short count at end of file is SZ_OK.
    return File_Read(&p->file, buf, size) == 0 ? SZ_OK : SZ_ERROR_READ;
}

} // namespace

extern "C" {

ISzAlloc g_Alloc = {szAlloc, szFree};

void File_Construct(CSzFile *p)
{
    p->file = nullptr;
}

WRes InFile_Open(CSzFile *p, const char *name)
{
    // Not blocking: a FIFO at the name would hold the open for good. Only a
    // plain file is read; it is then read as any other, waiting for its bytes.
    const int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return errno ? errno : 1;
    struct stat st = {};
    int error = 0;
    if (::fstat(fd, &st) != 0)
        error = errno ? errno : 1;
    else if (!S_ISREG(st.st_mode))
        error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        error = errno ? errno : 1;
    else if (!(p->file = ::fdopen(fd, "rb")))
        error = errno ? errno : 1;
    // Reached only when fdopen did not take the descriptor; after fdopen succeeds, File_Close's
    // fclose owns it.
    if (error != 0)
        ::close(fd);
    return error;
}

WRes File_Close(CSzFile *p)
{
    if (!p->file)
        return 0;
    int res = fclose(p->file);
    p->file = nullptr;
    return res == 0 ? 0 : (errno ? errno : 1);
}

WRes File_Read(CSzFile *p, void *data, size_t *size)
{
    size_t wanted = *size;
    if (wanted == 0)
        return 0;
    *size = fread(data, 1, wanted, p->file);
    // A short count is success unless ferror is set: at end of file the call returns 0 with *size
    // below what was wanted.
    return (*size == wanted || !ferror(p->file)) ? 0 : (errno ? errno : 1);
}

void FileSeqInStream_CreateVTable(CFileSeqInStream *p)
{
    p->s.Read = fileSeqInStreamRead;
}

SRes SeqInStream_ReadMax(ISeqInStream *stream, void *buf, size_t *size)
{
    size_t wanted = *size;
    size_t done = 0;
    *size = 0;
    while (done < wanted) {
        size_t cur = wanted - done;
        SRes res = stream->Read(stream, static_cast<Byte *>(buf) + done, &cur);
        done += cur;
        *size = done;
        if (res != SZ_OK)
            return res;
        // A zero-byte read means the stream ended; without this break the loop would never finish.
        if (cur == 0)
            break;
    }
    return SZ_OK;
}

} // extern "C"
