#!/usr/bin/env python3
"""A stand-in for systemd's D-Bus interface on a private bus, for the service tests.

Arguments: the bus address and the unit folder. Owns org.freedesktop.systemd1, serves the
manager (ListUnits, StartUnit, StopUnit, FreezeUnit, ThawUnit, Reload, EnableUnitFiles) and the
units' properties, prints "READY" and runs until its standard input closes. The units are the
built-in ones below and the *.service files of the unit folder (read again on Reload); every
call is written to <unit folder>/calls.log."""
import os
import sys
import threading

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

ADDRESS, UNIT_DIR = sys.argv[1], sys.argv[2]
MANAGER = "org.freedesktop.systemd1.Manager"
PATH = "/org/freedesktop/systemd1"


class Unit:
    def __init__(self, name, description, active="inactive", slow_stop=False, fragment=""):
        self.name, self.description, self.active = name, description, active
        self.freezer = "running"
        self.slow_stop = slow_stop
        self.fragment = fragment


def unit_path(name):
    return PATH + "/unit/" + "".join(c if c.isalnum() else "_%02x" % ord(c) for c in name)


def log(text):
    with open(os.path.join(UNIT_DIR, "calls.log"), "a") as f:
        f.write(text + "\n")


class Manager(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, PATH)
        self.bus = bus
        self.units = {}
        for u in [Unit("alpha.service", "Alpha Service", "active"), Unit("beta.service", "Beta Service"),
                  Unit("slowstop.service", "Slow Stopper", "active", slow_stop=True),
                  Unit("locked.service", "Locked Service")]:
            self.units[u.name] = u
        self.objects = {}
        self.load_files()

    def load_files(self):
        for name in list(self.units):
            if self.units[name].fragment and not os.path.exists(self.units[name].fragment):
                del self.units[name]
        for file in sorted(os.listdir(UNIT_DIR)):
            if not file.endswith(".service"):
                continue
            path = os.path.join(UNIT_DIR, file)
            description = file[:-8]
            with open(path) as f:
                for line in f:
                    if line.startswith("Description="):
                        description = line[len("Description="):].rstrip("\n")
            if file not in self.units:
                self.units[file] = Unit(file, description, fragment=path)
        for name in self.units:
            if name not in self.objects:
                self.objects[name] = UnitObject(self.bus, self, name)

    def find(self, name):
        if name not in self.units:
            raise dbus.exceptions.DBusException("no such unit", name="org.freedesktop.systemd1.NoSuchUnit")
        return self.units[name]

    @dbus.service.method(MANAGER, in_signature="", out_signature="a(ssssssouso)")
    def ListUnits(self):
        log("ListUnits")
        return [(u.name, u.description, "loaded", u.active, "running" if u.active == "active" else "dead", "",
                 dbus.ObjectPath(unit_path(u.name)), dbus.UInt32(0), "", dbus.ObjectPath("/")) for u in self.units.values()]

    def job(self, verb, name):
        log(f"{verb} {name}")
        if name == "locked.service":
            raise dbus.exceptions.DBusException("access denied", name="org.freedesktop.DBus.Error.AccessDenied")
        return dbus.ObjectPath(PATH + "/job/1")

    @dbus.service.method(MANAGER, in_signature="ss", out_signature="o")
    def StartUnit(self, name, mode):
        u = self.find(name)
        path = self.job("StartUnit", name)
        u.active = "active"
        return path

    @dbus.service.method(MANAGER, in_signature="ss", out_signature="o")
    def StopUnit(self, name, mode):
        u = self.find(name)
        path = self.job("StopUnit", name)
        if u.slow_stop:
            u.active = "deactivating"

            def done():
                u.active = "inactive"
                return False
            GLib.timeout_add(2000, done)
        else:
            u.active = "inactive"
        return path

    @dbus.service.method(MANAGER, in_signature="s", out_signature="")
    def FreezeUnit(self, name):
        u = self.find(name)
        self.job("FreezeUnit", name)
        u.freezer = "frozen"

    @dbus.service.method(MANAGER, in_signature="s", out_signature="")
    def ThawUnit(self, name):
        u = self.find(name)
        self.job("ThawUnit", name)
        u.freezer = "running"

    @dbus.service.method(MANAGER, in_signature="", out_signature="")
    def Reload(self):
        log("Reload")
        self.load_files()

    @dbus.service.method(MANAGER, in_signature="asbb", out_signature="ba(sss)")
    def EnableUnitFiles(self, files, runtime, force):
        log("EnableUnitFiles " + " ".join(files))
        return True, []


class UnitObject(dbus.service.Object):
    def __init__(self, bus, manager, name):
        super().__init__(bus, unit_path(name))
        self.manager, self.name = manager, name

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, prop):
        u = self.manager.find(self.name)
        values = {"FreezerState": u.freezer, "ActiveState": u.active, "FragmentPath": u.fragment,
                  "Description": u.description, "Id": u.name}
        if prop not in values:
            raise dbus.exceptions.DBusException("unknown property", name="org.freedesktop.DBus.Error.UnknownProperty")
        return dbus.String(values[prop], variant_level=1)


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.bus.BusConnection(ADDRESS)
    name = dbus.service.BusName("org.freedesktop.systemd1", bus)
    Manager(bus)
    loop = GLib.MainLoop()

    def watch():
        sys.stdin.read()
        GLib.idle_add(loop.quit)
    threading.Thread(target=watch, daemon=True).start()
    print("READY", flush=True)
    loop.run()
    del name


if __name__ == "__main__":
    main()
