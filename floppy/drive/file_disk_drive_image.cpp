// The image file side of the file-image drive: probe, insert, eject and write-back.
#include "floppy/drive/file_disk_drive.h"

#include "floppy/drive/drive_link.h"
#include "floppy/image_writer.h"
#include "floppy/pasti/pasti.h"

#include <utility>

namespace {

void ShowMessage(const std::string& text, const std::string& caption = kDriveMessageCaption) {
    DriveLink().showMessage(text, caption);
}

constexpr const char* kHeldCopyText =
    " Drive A now holds that copy: the next start resumes on it, and later changes go there.";

}  // namespace

bool CFileDiskDrive::ProbeImage(const std::string& path, DiskInfo& info) { return ProbeDiskImage(path, info); }

bool CFileDiskDrive::InsertDisk(const std::string& path) {
    if (ImagePresent) {
        EjectDisk();
        if (ImagePresent) return false;  // its changes could not be written back: it stays, the user told
    }
    Dirty = false;
    if (path.size() < 2 || !LoadImage(path)) return false;
    SignalDiskChange();
    return true;
}

bool CFileDiskDrive::LoadImage(const std::string& path) {
    Writable = false;
    DiskInfo info;
    if (!ProbeImage(path, info)) return false;  // not a disk image: nothing to say
    ImagePath = path;
    DiskImage image;
    std::string message;
    if (!LoadDiskImage(path, image, message)) {
        ShowMessage(message);
        return false;
    }
    if (image.type == kDiskImageStx && !LoadStxImage(image)) return false;
    PlaceImage(std::move(image));
    ImagePresent = true;
    changesFile_.clear();
    return true;
}

bool CFileDiskDrive::LoadStxImage(const DiskImage& image) {
    if (!PastiIsLoaded() && !PastiLoad()) return false;  // the user has seen the library's message
    if (PastiInsertImage(image.data.data(), static_cast<uint32_t>(image.size))) return true;
    ShowMessage(kStxRefusedText, kPastiMissingCaption);
    return false;
}

void CFileDiskDrive::EjectDisk() {
    HeldDisk ejected;
    TakeOutDisk(ejected);
}

bool CFileDiskDrive::TakeOutDisk(HeldDisk& disk) {
    disk = HeldDisk{};
    disk.diskChangeCycles = DiskChangeCycles;
    if (!ImagePresent) return true;
    // A disk whose changes cannot be written back stays in the drive, still changed.
    if (!WriteBackChanges(" The disk stays in the drive with its changes.")) return false;
    disk.present = true;
    disk.image = TakeImage();
    disk.path = ImagePath;
    disk.dirty = Dirty;
    disk.changesFile = changesFile_;
    ImagePresent = false;
    SignalDiskChange();
    return true;
}

void CFileDiskDrive::PutBackDisk(HeldDisk&& disk) {
    std::vector<uint8_t>().swap(ImageData);
    ImagePresent = false;
    DiskChangeCycles = disk.diskChangeCycles;
    if (!disk.present) return;
    if (!disk.changesFile.empty()) {
        disk.path = disk.changesFile;
        disk.image.file = IdentityOf(disk.path);
        ReadImageFileCrc(disk.path, disk.image.fileCrc);
        disk.changesFile.clear();
    }
    // The library holds the image of the last STX insert: this one is handed to it again.
    if (disk.image.type == kDiskImageStx && !LoadStxImage(disk.image)) return;
    PlaceImage(std::move(disk.image));
    ImagePath = disk.path;
    Dirty = disk.dirty;
    changesFile_ = disk.changesFile;
    ImagePresent = true;
}

DiskImage CFileDiskDrive::TakeImage() {
    DiskImage image;
    image.data.swap(ImageData);
    image.size = ImageSize;
    image.type = ImageType;
    image.sides = Sides;
    image.tracks = Tracks;
    image.sectorsPerTrack = SectorsPerTrack;
    image.writable = Writable;
    image.file = imageFile_;
    image.fileCrc = imageCrc_;
    return image;
}

void CFileDiskDrive::PlaceImage(DiskImage&& image) {
    ImageData.swap(image.data);
    ImageSize = image.size;
    ImageType = image.type;
    Sides = image.sides;
    Tracks = image.tracks;
    SectorsPerTrack = image.sectorsPerTrack;
    Writable = image.writable;
    imageFile_ = image.file;
    imageCrc_ = image.fileCrc;
}

template <class Write>
auto CFileDiskDrive::WithHeldImage(Write write) {
    DiskImage image = TakeImage();
    const auto written = write(image);
    PlaceImage(std::move(image));
    return written;
}

CFileDiskDrive::Kept CFileDiskDrive::SaveChanges(bool elsewhereWhenUnwritable, std::string& message) {
    return WithHeldImage([&](DiskImage& image) {
        if (WriteBackDiskImage(ImagePath, image, message)) {
            image.file = IdentityOf(ImagePath);
            ReadImageFileCrc(ImagePath, image.fileCrc);  // unread, the old one, which these bytes hardly match
            changesFile_.clear();
            return Kept::kInItsFile;
        }
        // A file the user put in the image's place is left as it is: the changes go beside it.
        std::string reason;
        if (DiskFileIsUnchanged(ImagePath, image, reason) && !elsewhereWhenUnwritable) return Kept::kNot;
        std::string elsewhere, saved;
        const bool written = WriteDiskImageElsewhere(ImagePath, image, elsewhere, &saved);
        message += " " + elsewhere;
        if (!written) return Kept::kNot;
        changesFile_ = saved;
        return Kept::kUnderANewName;
    });
}

bool CFileDiskDrive::WriteBackChanges(const std::string& whatFollows) {
    if (!ImagePresent || !Dirty || !Writable) return true;
    std::string message;
    const Kept kept = SaveChanges(false, message);
    if (kept == Kept::kNot) {
        ShowMessage(message + whatFollows);
        return false;
    }
    if (kept == Kept::kUnderANewName) ShowMessage(message);
    Dirty = false;
    return true;
}

// At exit no change is dropped: what cannot go to the image's own file goes to a new one, which
// is drive A's disk from then on (machine/floppy_wiring.h: DriveShutdown).
void CFileDiskDrive::Shutdown() {
    if (!ImagePresent || !Dirty || !Writable) return;
    std::string message;
    // Saved under a new name, the changes stay marked: the image's own file does not hold them.
    const Kept kept = SaveChanges(true, message);
    if (kept == Kept::kInItsFile) Dirty = false;
    else if (kept == Kept::kUnderANewName) ShowMessage(message + kHeldCopyText);
    else ShowMessage(message);
}
