// The front end as the machine's host: every member of the link filled by the part it belongs to.
#include "frontend/display/display_output.h"
#include "frontend/host_devices_win32.h"
#include "frontend/osd/osd.h"
#include "machine/host.h"

void ConnectFrontendHost() {
    MachineHostLink host = {};
    FillDisplayHost(host);
    FillSoundHost(host);
    FillInputHost(host);
    FillPumpHost(host);
    FillPageSwitchHost(host);
    FillOsdHost(host);
    FillCaptureHost(host);
    FillSystemHost(host);
    FillFloppyDriverHost(host);
    FillProfileStoresHost(host);
    MachineConnectHost(host);
}
