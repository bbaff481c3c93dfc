// The image file side of the file-image drive: probe, insert, eject and write-back.
#include "file_disk_drive.h"

#include "drive_link.h"
#include "image_writer.h"
#include "pasti/pasti.h"

#include <utility>

namespace {

void ShowMessage(const std::string& text, const std::string& caption = kDriveMessageCaption)
{
    DriveLink().showMessage(text, caption);
}

} // namespace

bool CFileDiskDrive::ProbeImage(const std::string& path, DiskInfo& info) { return ProbeDiskImage(path, info); }

bool CFileDiskDrive::InsertDisk(const std::string& path)
{
    if (ImagePresent)
        EjectDisk();
    Dirty = false;
    DrivePullIrqLine();
    if (path.size() < 2)
        return false;
    return LoadImage(path);
}

bool CFileDiskDrive::LoadImage(const std::string& path)
{
    Writable = false;
    DiskInfo info;
    if (!ProbeImage(path, info))
        return false;  // not a disk image: nothing to say
    ImagePath = path;
    DiskImage image;
    std::string message;
    if (!LoadDiskImage(path, image, message)) {
        ShowMessage(message);
        return false;
    }
    ImageType = image.type;
    Sides = image.sides;
    Tracks = image.tracks;
    SectorsPerTrack = image.sectorsPerTrack;
    if (image.type == kDiskImageStx && !LoadStxImage(image))
        return false;
    ImageData = std::move(image.data);
    ImageSize = image.size;
    ImagePresent = true;
    Writable = image.writable;
    return true;
}

bool CFileDiskDrive::LoadStxImage(const DiskImage& image)
{
    if (!PastiIsLoaded() && !PastiLoad())
        return false;  // the user has seen the library's message
    if (PastiInsertImage(image.data.data(), static_cast<uint32_t>(image.size)))
        return true;
    ShowMessage(kStxRefusedText, kPastiMissingCaption);
    return false;
}

void CFileDiskDrive::EjectDisk()
{
    if (!ImagePresent)
        return;
    WriteBackChanges();
    // Released even when the write-back failed: the user has been told the file is unchanged.
    std::vector<uint8_t>().swap(ImageData);
    ImagePresent = false;
}

bool CFileDiskDrive::FlushImage()
{
    if (!Writable)
        return false;
    if (!Dirty)
        return true;
    DiskImage image;
    image.data.swap(ImageData);
    image.size = ImageSize;
    image.type = ImageType;
    image.sides = Sides;
    image.tracks = Tracks;
    image.sectorsPerTrack = SectorsPerTrack;
    image.writable = Writable;
    std::string message;
    const bool written = WriteBackDiskImage(ImagePath, image, message);
    ImageData.swap(image.data);
    if (!written)
        ShowMessage(message);
    return written;
}

bool CFileDiskDrive::WriteBackChanges()
{
    if (!ImagePresent || !Dirty || !Writable)
        return true;
    if (!FlushImage())
        return false;
    Dirty = false;
    return true;
}

void CFileDiskDrive::Shutdown() { WriteBackChanges(); }
