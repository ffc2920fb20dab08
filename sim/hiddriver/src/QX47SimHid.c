// A HID minidriver for the tests: each root-enumerated device it serves is one simulated card of
// the card simulator, and every report goes over the card's named pipe. The simulator makes the
// device (its device key names the pipe, the card's VID and PID and its report lengths) and
// removes it again, so the system's HID class sees a card arrive and leave as a real one would.
//
// Reads come from the class driver's own read thread, one at a time, and wait for the pipe there.
// Writes come through the device host's dispatch, which must not wait for a card that reads
// slowly: each is queued for the device's writer thread, which sends them in order and completes
// them. The pipe handle is opened for overlapped use and each transfer waits on an event of its
// own.
#include <ddk/wdm.h>

#include "HidMinidriver.h"

// Two calls of the kernel's own that the kit declares only in its file-system header.
NTSYSAPI NTSTATUS NTAPI ZwCreateEvent(PHANDLE event, ACCESS_MASK access, POBJECT_ATTRIBUTES attrs, EVENT_TYPE type,
                                      BOOLEAN signalled);
NTSYSAPI NTSTATUS NTAPI ZwWaitForSingleObject(HANDLE handle, BOOLEAN alertable, PLARGE_INTEGER timeout);

enum { MAX_REPORT = 256, MAX_PIPE_CHARS = 200, DESCRIPTOR_BYTES = 32 };

typedef struct _SIM_CARD {
    HANDLE hPipe;
    USHORT wVid;
    USHORT wPid;
    ULONG nInLen;   // report lengths as the pipe carries them: report ID byte included
    ULONG nOutLen;
    UCHAR Descriptor[DESCRIPTOR_BYTES];
    USHORT wDescriptorLen;
    // The writer thread and its queue of write requests (linked through Tail.Overlay.ListEntry).
    HANDLE hWriter;
    KSPIN_LOCK QueueLock;
    LIST_ENTRY Queue;
    KSEMAPHORE Queued;  // one count per queued request, one more to stop
    BOOLEAN bStopping;
} SIM_CARD;

static SIM_CARD* CardOf(PDEVICE_OBJECT device)
{
    return (SIM_CARD*)((QX_HID_DEVICE_EXTENSION*)device->DeviceExtension)->MiniDeviceExtension;
}

// A vendor-defined collection with one input and one output report of the card's lengths,
// without report IDs (the ID byte on the pipe is 0).
static void BuildDescriptor(SIM_CARD* card)
{
    const UCHAR inCount = (UCHAR)(card->nInLen - 1), outCount = (UCHAR)(card->nOutLen - 1);
    const UCHAR d[] = {
        0x06, 0x00, 0xFF,  // usage page (vendor defined)
        0x09, 0x01,        // usage 1
        0xA1, 0x01,        // collection (application)
        0x15, 0x00,        //   logical minimum 0
        0x26, 0xFF, 0x00,  //   logical maximum 255
        0x75, 0x08,        //   report size 8
        0x09, 0x02,        //   usage 2
        0x95, inCount,     //   report count
        0x81, 0x02,        //   input (data, variable, absolute)
        0x09, 0x03,        //   usage 3
        0x95, outCount,    //   report count
        0x91, 0x02,        //   output (data, variable, absolute)
        0xC0,              // end collection
    };
    _Static_assert(sizeof(d) <= DESCRIPTOR_BYTES, "descriptor room");
    RtlCopyMemory(card->Descriptor, d, sizeof(d));
    card->wDescriptorLen = sizeof(d);
}

static NTSTATUS QueryValue(HANDLE key, const wchar_t* name, ULONG type, void* out, ULONG outBytes, ULONG* got)
{
    UCHAR room[sizeof(KEY_VALUE_PARTIAL_INFORMATION) + MAX_PIPE_CHARS * sizeof(wchar_t)];
    KEY_VALUE_PARTIAL_INFORMATION* info = (KEY_VALUE_PARTIAL_INFORMATION*)room;
    UNICODE_STRING valueName;
    ULONG size = 0;
    RtlInitUnicodeString(&valueName, name);
    NTSTATUS status = ZwQueryValueKey(key, &valueName, KeyValuePartialInformation, info, sizeof(room), &size);
    if (!NT_SUCCESS(status))
        return status;
    if (info->Type != type || info->DataLength > outBytes)
        return STATUS_INVALID_PARAMETER;
    RtlCopyMemory(out, info->Data, info->DataLength);
    if (got)
        *got = info->DataLength;
    return STATUS_SUCCESS;
}

static NTSTATUS QueryDword(HANDLE key, const wchar_t* name, ULONG* value)
{
    return QueryValue(key, name, REG_DWORD, value, sizeof(*value), NULL);
}

// The card's description from the device key; the pipe must be a named pipe of this machine.
static NTSTATUS ReadCardKey(PDEVICE_OBJECT pdo, SIM_CARD* card, wchar_t* pipe)
{
    HANDLE key = NULL;
    NTSTATUS status = IoOpenDeviceRegistryKey(pdo, PLUGPLAY_REGKEY_DEVICE, KEY_READ, &key);
    if (!NT_SUCCESS(status))
        return status;
    ULONG vid = 0, pid = 0, inLen = 0, outLen = 0, bytes = 0;
    static const wchar_t kLocalPipes[] = L"\\\\.\\pipe\\";
    const ULONG prefixChars = sizeof(kLocalPipes) / sizeof(wchar_t) - 1;
    status = QueryValue(key, L"CardPipe", REG_SZ, pipe, (MAX_PIPE_CHARS - 1) * sizeof(wchar_t), &bytes);
    if (NT_SUCCESS(status))
        status = QueryDword(key, L"VendorID", &vid);
    if (NT_SUCCESS(status))
        status = QueryDword(key, L"ProductID", &pid);
    if (NT_SUCCESS(status))
        status = QueryDword(key, L"InputLength", &inLen);
    if (NT_SUCCESS(status))
        status = QueryDword(key, L"OutputLength", &outLen);
    ZwClose(key);
    if (!NT_SUCCESS(status))
        return status;
    pipe[bytes / sizeof(wchar_t)] = 0;
    if (vid > 0xFFFF || pid > 0xFFFF || inLen < 2 || inLen > MAX_REPORT || outLen < 2 || outLen > MAX_REPORT ||
        bytes / sizeof(wchar_t) <= prefixChars || RtlCompareMemory(pipe, kLocalPipes, prefixChars * sizeof(wchar_t)) != prefixChars * sizeof(wchar_t))
        return STATUS_INVALID_PARAMETER;
    card->wVid = (USHORT)vid;
    card->wPid = (USHORT)pid;
    card->nInLen = inLen;
    card->nOutLen = outLen;
    return STATUS_SUCCESS;
}

static NTSTATUS OpenPipe(const wchar_t* pipe, HANDLE* handle)
{
    // "\\.\pipe\name" is "\??\pipe\name" in the object namespace.
    wchar_t ntName[MAX_PIPE_CHARS + 8] = L"\\??\\";
    const size_t skip = 4;
    size_t n = 4;
    for (const wchar_t* p = pipe + skip; *p && n < MAX_PIPE_CHARS + 7; ++p)
        ntName[n++] = *p;
    ntName[n] = 0;
    UNICODE_STRING name;
    RtlInitUnicodeString(&name, ntName);
    OBJECT_ATTRIBUTES attrs;
    InitializeObjectAttributes(&attrs, &name, OBJ_CASE_INSENSITIVE | OBJ_KERNEL_HANDLE, NULL, NULL);
    IO_STATUS_BLOCK io;
    return ZwCreateFile(handle, GENERIC_READ | GENERIC_WRITE, &attrs, &io, NULL, 0, 0, FILE_OPEN, 0, NULL, 0);
}

// One transfer on the overlapped pipe handle, waited for.
static NTSTATUS Transfer(SIM_CARD* card, BOOLEAN write, UCHAR* buffer, ULONG length, ULONG* done)
{
    HANDLE event = NULL;
    NTSTATUS status = ZwCreateEvent(&event, EVENT_ALL_ACCESS, NULL, NotificationEvent, FALSE);
    if (!NT_SUCCESS(status))
        return status;
    IO_STATUS_BLOCK io = {0};
    LARGE_INTEGER offset = {0};
    status = write ? ZwWriteFile(card->hPipe, event, NULL, NULL, &io, buffer, length, &offset, NULL)
                   : ZwReadFile(card->hPipe, event, NULL, NULL, &io, buffer, length, &offset, NULL);
    if (status == STATUS_PENDING) {
        ZwWaitForSingleObject(event, FALSE, NULL);
        status = io.Status;
    }
    ZwClose(event);
    *done = NT_SUCCESS(status) ? (ULONG)io.Information : 0;
    return status;
}

static NTSTATUS ReadReport(SIM_CARD* card, IRP* irp, ULONG room)
{
    UCHAR report[MAX_REPORT];
    ULONG got = 0;
    NTSTATUS status = Transfer(card, FALSE, report, card->nInLen, &got);
    if (!NT_SUCCESS(status)) {
        // The card's pipe is gone (unplugged): the class driver asks again at once until it
        // removes the device, so each failed read waits a little.
        LARGE_INTEGER pause;
        pause.QuadPart = -20 * 10000LL;
        KeDelayExecutionThread(KernelMode, FALSE, &pause);
        return STATUS_DEVICE_NOT_CONNECTED;
    }
    if (got < 1)
        return STATUS_DEVICE_DATA_ERROR;
    // The class driver's buffer starts after the report ID, which this collection does not use.
    ULONG copy = got - 1;
    if (copy > room)
        copy = room;
    RtlCopyMemory(irp->UserBuffer, report + 1, copy);
    irp->IoStatus.Information = copy;
    return STATUS_SUCCESS;
}

static NTSTATUS SendReport(SIM_CARD* card, IRP* irp)
{
    const QX_HID_XFER_PACKET* packet = (const QX_HID_XFER_PACKET*)irp->UserBuffer;
    if (!packet || !packet->reportBuffer || packet->reportBufferLen + 1 != card->nOutLen)
        return STATUS_INVALID_PARAMETER;
    UCHAR report[MAX_REPORT];
    report[0] = packet->reportId;
    RtlCopyMemory(report + 1, packet->reportBuffer, packet->reportBufferLen);
    ULONG sent = 0;
    NTSTATUS status = Transfer(card, TRUE, report, card->nOutLen, &sent);
    if (!NT_SUCCESS(status))
        return STATUS_DEVICE_NOT_CONNECTED;
    // The whole report as sent, report ID byte included: the writer's count.
    irp->IoStatus.Information = sent;
    return sent == card->nOutLen ? STATUS_SUCCESS : STATUS_DEVICE_DATA_ERROR;
}

static void NTAPI WriterThread(void* context)
{
    SIM_CARD* card = (SIM_CARD*)context;
    for (;;) {
        KeWaitForSingleObject(&card->Queued, Executive, KernelMode, FALSE, NULL);
        KIRQL irql;
        KeAcquireSpinLock(&card->QueueLock, &irql);
        LIST_ENTRY* entry = IsListEmpty(&card->Queue) ? NULL : RemoveHeadList(&card->Queue);
        const BOOLEAN stop = card->bStopping;
        KeReleaseSpinLock(&card->QueueLock, irql);
        if (!entry) {
            if (stop)
                break;
            continue;
        }
        IRP* irp = CONTAINING_RECORD(entry, IRP, Tail.Overlay.ListEntry);
        // Once the device is going, what is left fails without waiting for the pipe.
        irp->IoStatus.Status = stop ? STATUS_DEVICE_NOT_CONNECTED : SendReport(card, irp);
        IoCompleteRequest(irp, IO_NO_INCREMENT);
    }
    PsTerminateSystemThread(STATUS_SUCCESS);
}

static NTSTATUS QueueWrite(SIM_CARD* card, IRP* irp)
{
    IoMarkIrpPending(irp);
    KIRQL irql;
    KeAcquireSpinLock(&card->QueueLock, &irql);
    InsertTailList(&card->Queue, &irp->Tail.Overlay.ListEntry);
    KeReleaseSpinLock(&card->QueueLock, irql);
    KeReleaseSemaphore(&card->Queued, IO_NO_INCREMENT, 1, FALSE);
    return STATUS_PENDING;
}

static NTSTATUS StartWriter(SIM_CARD* card)
{
    KeInitializeSpinLock(&card->QueueLock);
    InitializeListHead(&card->Queue);
    KeInitializeSemaphore(&card->Queued, 0, MAXLONG);
    return PsCreateSystemThread(&card->hWriter, THREAD_ALL_ACCESS, NULL, NULL, NULL, WriterThread, card);
}

// The card's pipe is closed by then (the simulator closes it before it removes the device), so a
// write in progress ends and the thread finishes what is queued.
static void StopWriter(SIM_CARD* card)
{
    if (!card->hWriter)
        return;
    KIRQL irql;
    KeAcquireSpinLock(&card->QueueLock, &irql);
    card->bStopping = TRUE;
    KeReleaseSpinLock(&card->QueueLock, irql);
    KeReleaseSemaphore(&card->Queued, IO_NO_INCREMENT, 1, FALSE);
    ZwWaitForSingleObject(card->hWriter, FALSE, NULL);
    ZwClose(card->hWriter);
    card->hWriter = NULL;
}

static NTSTATUS CopyOut(IRP* irp, ULONG room, const void* data, ULONG length)
{
    if (room < length)
        return STATUS_BUFFER_TOO_SMALL;
    RtlCopyMemory(irp->UserBuffer, data, length);
    irp->IoStatus.Information = length;
    return STATUS_SUCCESS;
}

static NTSTATUS NTAPI InternalIoctl(PDEVICE_OBJECT device, IRP* irp)
{
    IO_STACK_LOCATION* stack = IoGetCurrentIrpStackLocation(irp);
    SIM_CARD* card = CardOf(device);
    const ULONG room = stack->Parameters.DeviceIoControl.OutputBufferLength;
    NTSTATUS status;
    irp->IoStatus.Information = 0;
    switch (stack->Parameters.DeviceIoControl.IoControlCode) {
    case QX_IOCTL_HID_GET_DEVICE_DESCRIPTOR: {
        QX_HID_DESCRIPTOR d = {sizeof(QX_HID_DESCRIPTOR), QX_HID_HID_DESCRIPTOR_TYPE, 0x0100, 0, 1,
                               {{QX_HID_REPORT_DESCRIPTOR_TYPE, card->wDescriptorLen}}};
        status = CopyOut(irp, room, &d, sizeof(d));
        break;
    }
    case QX_IOCTL_HID_GET_REPORT_DESCRIPTOR:
        status = CopyOut(irp, room, card->Descriptor, card->wDescriptorLen);
        break;
    case QX_IOCTL_HID_GET_DEVICE_ATTRIBUTES: {
        QX_HID_DEVICE_ATTRIBUTES a = {sizeof(QX_HID_DEVICE_ATTRIBUTES), card->wVid, card->wPid, 0x0100, {0}};
        status = CopyOut(irp, room, &a, sizeof(a));
        break;
    }
    case QX_IOCTL_HID_READ_REPORT:
        status = ReadReport(card, irp, room);
        break;
    case QX_IOCTL_HID_WRITE_REPORT:
        return QueueWrite(card, irp);
    case QX_IOCTL_HID_ACTIVATE_DEVICE:
    case QX_IOCTL_HID_DEACTIVATE_DEVICE:
        status = STATUS_SUCCESS;
        break;
    default:
        status = STATUS_NOT_SUPPORTED;
        break;
    }
    irp->IoStatus.Status = status;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    return status;
}

static NTSTATUS NTAPI Pnp(PDEVICE_OBJECT device, IRP* irp)
{
    IO_STACK_LOCATION* stack = IoGetCurrentIrpStackLocation(irp);
    QX_HID_DEVICE_EXTENSION* ext = (QX_HID_DEVICE_EXTENSION*)device->DeviceExtension;
    SIM_CARD* card = CardOf(device);
    if (stack->MinorFunction == IRP_MN_REMOVE_DEVICE) {
        StopWriter(card);
        if (card->hPipe)
            ZwClose(card->hPipe);
        card->hPipe = NULL;
    }
    if (stack->MinorFunction == IRP_MN_START_DEVICE || stack->MinorFunction == IRP_MN_REMOVE_DEVICE ||
        stack->MinorFunction == IRP_MN_SURPRISE_REMOVAL || stack->MinorFunction == IRP_MN_QUERY_REMOVE_DEVICE ||
        stack->MinorFunction == IRP_MN_CANCEL_REMOVE_DEVICE || stack->MinorFunction == IRP_MN_STOP_DEVICE)
        irp->IoStatus.Status = STATUS_SUCCESS;
    IoSkipCurrentIrpStackLocation(irp);
    return IoCallDriver(ext->NextDeviceObject, irp);
}

// A device whose card is not served (no simulator, or a stale device of one that ended) is not
// added, so the HID class never lists it.
static NTSTATUS NTAPI AddDevice(PDRIVER_OBJECT driver, PDEVICE_OBJECT fdo)
{
    (void)driver;
    QX_HID_DEVICE_EXTENSION* ext = (QX_HID_DEVICE_EXTENSION*)fdo->DeviceExtension;
    SIM_CARD* card = CardOf(fdo);
    wchar_t pipe[MAX_PIPE_CHARS];
    RtlZeroMemory(card, sizeof(*card));
    NTSTATUS status = ReadCardKey(ext->PhysicalDeviceObject, card, pipe);
    if (NT_SUCCESS(status))
        status = OpenPipe(pipe, &card->hPipe);
    if (NT_SUCCESS(status))
        status = StartWriter(card);
    if (!NT_SUCCESS(status)) {
        if (card->hPipe)
            ZwClose(card->hPipe);
        card->hPipe = NULL;
        return STATUS_NO_SUCH_DEVICE;
    }
    BuildDescriptor(card);
    return STATUS_SUCCESS;
}

static void NTAPI Unload(PDRIVER_OBJECT driver) { (void)driver; }

NTSTATUS NTAPI DriverEntry(PDRIVER_OBJECT driver, PUNICODE_STRING registryPath)
{
    driver->DriverExtension->AddDevice = AddDevice;
    driver->DriverUnload = Unload;
    driver->MajorFunction[IRP_MJ_PNP] = Pnp;
    driver->MajorFunction[IRP_MJ_INTERNAL_DEVICE_CONTROL] = InternalIoctl;
    QX_HID_MINIDRIVER_REGISTRATION registration = {0};
    registration.Revision = QX_HID_REVISION;
    registration.DriverObject = driver;
    registration.RegistryPath = registryPath;
    registration.DeviceExtensionSize = sizeof(SIM_CARD);
    registration.DevicesArePolled = FALSE;
    return HidRegisterMinidriver(&registration);
}
