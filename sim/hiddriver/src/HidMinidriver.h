#pragma once
// The HID class driver's minidriver interface as this driver uses it: the registration, the device
// extension the class driver hands the minidriver, the descriptors and attributes it asks for,
// the transfer packet of a write, and the internal control codes. Declared here from the
// interface's public documentation (the cross compiler's kit has no header for it).
#include <ddk/wdm.h>

#define QX_HID_REVISION 1

typedef struct _QX_HID_MINIDRIVER_REGISTRATION {
    ULONG Revision;
    PDRIVER_OBJECT DriverObject;
    PUNICODE_STRING RegistryPath;
    ULONG DeviceExtensionSize;
    BOOLEAN DevicesArePolled;
    UCHAR Reserved[3];
} QX_HID_MINIDRIVER_REGISTRATION;

NTSTATUS NTAPI HidRegisterMinidriver(QX_HID_MINIDRIVER_REGISTRATION* registration);

// What the class driver keeps at the start of each of its device objects' extension.
typedef struct _QX_HID_DEVICE_EXTENSION {
    PDEVICE_OBJECT PhysicalDeviceObject;
    PDEVICE_OBJECT NextDeviceObject;
    PVOID MiniDeviceExtension;
} QX_HID_DEVICE_EXTENSION;

#pragma pack(push, 1)
typedef struct _QX_HID_DESCRIPTOR {
    UCHAR bLength;
    UCHAR bDescriptorType;
    USHORT bcdHID;
    UCHAR bCountry;
    UCHAR bNumDescriptors;
    struct {
        UCHAR bReportType;
        USHORT wReportLength;
    } DescriptorList[1];
} QX_HID_DESCRIPTOR;
#pragma pack(pop)
_Static_assert(sizeof(QX_HID_DESCRIPTOR) == 9, "the HID descriptor is 9 bytes");

#define QX_HID_HID_DESCRIPTOR_TYPE 0x21
#define QX_HID_REPORT_DESCRIPTOR_TYPE 0x22

typedef struct _QX_HID_DEVICE_ATTRIBUTES {
    ULONG Size;
    USHORT VendorID;
    USHORT ProductID;
    USHORT VersionNumber;
    USHORT Reserved[11];
} QX_HID_DEVICE_ATTRIBUTES;
_Static_assert(sizeof(QX_HID_DEVICE_ATTRIBUTES) == 32, "the attributes are 32 bytes");

typedef struct _QX_HID_XFER_PACKET {
    PUCHAR reportBuffer;
    ULONG reportBufferLen;
    UCHAR reportId;
} QX_HID_XFER_PACKET;

// Internal device controls from the class driver to its minidriver (METHOD_NEITHER: the output
// is at Irp->UserBuffer).
#define QX_HID_CTL_CODE(id) CTL_CODE(FILE_DEVICE_KEYBOARD, (id), METHOD_NEITHER, FILE_ANY_ACCESS)
#define QX_IOCTL_HID_GET_DEVICE_DESCRIPTOR QX_HID_CTL_CODE(0)
#define QX_IOCTL_HID_GET_REPORT_DESCRIPTOR QX_HID_CTL_CODE(1)
#define QX_IOCTL_HID_READ_REPORT QX_HID_CTL_CODE(2)
#define QX_IOCTL_HID_WRITE_REPORT QX_HID_CTL_CODE(3)
#define QX_IOCTL_HID_GET_STRING QX_HID_CTL_CODE(4)
#define QX_IOCTL_HID_ACTIVATE_DEVICE QX_HID_CTL_CODE(7)
#define QX_IOCTL_HID_DEACTIVATE_DEVICE QX_HID_CTL_CODE(8)
#define QX_IOCTL_HID_GET_DEVICE_ATTRIBUTES QX_HID_CTL_CODE(9)
