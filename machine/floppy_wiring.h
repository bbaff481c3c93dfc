// The floppy controller and the drive wired into the machine (floppy_wiring.cpp): start-up and
// shutdown, and what the scheduler, the snapshots and machine_run ask of g_Drive (the pages reach
// g_Drive through its own operations).
#pragma once

#include <cstdint>
#include <string>

#include "board/snapshot_stream.h"

// g_Drive holds an STX image (image present, image type 4).
bool DriveHasStxImage();
// CDiskDrive::Update of g_Drive with the frame cycle position.
void DriveUpdate(int32_t cycle);
// True when g_Drive has nothing counting down and its update would only note the position: the
// position is noted, and nothing else is due (also true without a drive).
bool DriveIdleAt(int32_t cycle);
// CDiskDrive::SaveState and CDiskDrive::LoadState of g_Drive: the "FDC!" chunk's body.
bool DriveSaveState(SnapshotStream& file);
bool DriveLoadState(SnapshotStream& file);
// Start-up, once the memory block exists: connects the drive to the machine and creates g_Drive,
// calling its Init: the real floppy drive over the driver when one is given and it starts (false
// when it does not: the caller falls back), else the file-image drive (false when it does not start).
class IRawDriverPort;
bool DriveCreate(IRawDriverPort* realDrive = nullptr);
// Drive A's insert and eject, the only ones (start-up, the disk browser, snapshots, machine_run):
// CDiskDrive::InsertDisk and CDiskDrive::EjectDisk of `drive`, after which g_DriveA names the disk
// in it, and is empty while it holds none.
class CDiskDrive;
bool DriveAInsert(CDiskDrive& drive, const std::string& path);
void DriveAEject(CDiskDrive& drive);
// DriveAInsert of g_Drive (start-up, the "MAIN" chunk): ejects the present disk, writing back its
// changes, then inserts the image; true when an image is now present. A disk not found keeps its
// name with the drive empty, so one a setting or a snapshot names goes in once it is back. `told`,
// when given, receives the last message the drive showed the user meanwhile (empty when none).
bool DriveInsertDisk(const std::string& path, std::string* told = nullptr);
// A snapshot load's hold on drive A: the disk is taken out as an eject takes it, its changes
// written back first, but kept in memory as it left the drive until the load ends (drive A then
// empty, and so its name). False, the disk staying in, when its changes could not be written
// (`told` says why). Once a disk is held, the one inserted since is only ejected.
bool DriveHoldDiskForLoad(std::string* told);
// The load failed: the held disk goes back in as it left the drive, and drive A's name with it
// (the disk inserted since is dropped: no program ran to write it). Returns, for the user, what
// became of its changes on the way out; empty when nothing was written.
std::string DrivePutBackHeldDisk();
// The load succeeded: the held disk is dropped.
void DriveDropHeldDisk();
// The path of the image in g_Drive; empty while it holds none.
std::string DriveImagePath();
// Why the drive takes no image from the file (it does not exist, is no regular file, cannot be
// read, holds no image), for the user; empty when it holds one (a refused insert was then told
// by the drive itself).
std::string DriveImageRefusal(const std::string& path);
// Nothing is at the image's path (for a zip member: at the archive's): a disk that was moved or
// never made.
bool DriveImageMissing(const std::string& path);
// When the image is missing, the user is told so on the message line (no box) and the result is true.
bool DriveTellIfMissing(const std::string& path);
// DriveAEject of g_Drive (the snapshot load's hold and the tests): unwritten changes are written
// back first; a disk whose changes cannot be written stays in the drive (the user told).
void DriveEjectDisk();
// Shutdown: CDiskDrive::Shutdown of g_Drive, which writes unwritten changes back (a failure is
// shown to the user, and the changes saved under a new name, which drive A's name then is, so the
// default snapshot and the settings name the disk that holds them). False when changes did not
// reach the image's own file.
bool DriveShutdown();
