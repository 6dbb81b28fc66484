# SPDX-License-Identifier: GPL-3.0-or-later
"""Where the settings go when other users share the folder, or the folder is closed: a portable
copy in a shared sticky folder (mode 1777, like /tmp) in which another user has planted
Lirabel.ini as a link to one of our private files leaves that file alone, and says so on stderr;
our own link there is followed. A writable per-user file in a read-only folder is written. Run as
root and as the ordinary user nobody (through runuser): another user's link needs root to plant,
and a closed folder stops only an ordinary user, so neither is ever skipped."""

import os
import pwd
import re
import shutil
import subprocess

from harness import Display, Failure, Program, check, ini_text, run

FLUTE_BUTTON = (298, 136)  # Option1(4)
NOTES = "my own notes\n"


def account(name):
    entry = pwd.getpwnam(name)
    return entry.pw_uid, entry.pw_gid


def values(text):
    return dict(re.findall(r"^(\w+)=(-?\d+)\s*$", text, re.M))


def read(path):
    with open(path, encoding="ascii") as f:
        return f.read()


def private_folder(path, owner):
    os.makedirs(path, mode=0o700)
    os.chown(path, *owner)
    return path


def user_env(d, name, owner):
    """The environment of a session of `name`: its own home, configuration and runtime folders."""
    if name == "root":
        return dict(d.env)
    home = private_folder(os.path.join(d.tmp, f"home-{name}"), owner)
    return dict(d.env, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                XDG_RUNTIME_DIR=private_folder(os.path.join(d.tmp, f"run-{name}"), owner))


def command(name, exe):
    return [exe] if name == "root" else ["runuser", "-u", name, "--", exe]


def shared_copy(d, binary):
    """A portable copy in a folder everyone may write, with the sticky bit, owned by root."""
    p = Program(d, binary)
    os.chmod(p.folder, 0o1777)
    return p


def choose_flute_and_close(p, argv, env, label):
    p.start_as(argv, env=env, stderr=subprocess.PIPE, text=True)
    p.click(FLUTE_BUTTON)
    p.probe("close", p.window)
    try:
        _, err = p.proc.communicate(timeout=3)
    except subprocess.TimeoutExpired:
        p.kill()
        raise Failure(f"{label}: the program did not end after the close")
    check(p.proc.returncode == 0, f"{label}: status {p.proc.returncode}, stderr:\n{err}")
    return err


def planted_link(binary, user, link_owner, followed):
    label = f"run as {user}, a link owned by {link_owner} in the shared folder"
    d = Display()
    p = None
    try:
        os.chmod(d.tmp, 0o755)
        owner = account(user)
        env = user_env(d, user, owner)
        notes = os.path.join(env["HOME"] if user != "root" else d.tmp, "notes.txt")
        with open(notes, "w", encoding="ascii") as f:
            f.write(NOTES)
        os.chmod(notes, 0o600)
        os.chown(notes, *owner)
        p = shared_copy(d, binary)
        os.symlink(notes, p.ini_path)
        os.lchown(p.ini_path, *account(link_owner))
        err = choose_flute_and_close(p, command(user, p.exe), env, label)
        check(os.path.islink(p.ini_path), f"{label}: the link is gone")
        if followed:
            check(values(read(notes)).get("Option1") == "4", f"{label}: our own link was not followed:\n{read(notes)}")
            check(read(notes).startswith(NOTES), f"{label}: the file's own lines were lost")
            print(f"{label}: followed, the flute saved in the file it points to")
        else:
            check(read(notes) == NOTES, f"{label}: the private file was written:\n{read(notes)}")
            check("another user" in err and p.ini_path in err, f"{label}: stderr does not say why:\n{err}")
            print(f"{label}: the private file left alone; stderr: {err.strip()}")
    finally:
        if p:
            p.kill()
        d.close()


def planted_dangling_link(binary):
    """Our own link to a file in a folder not made yet: nothing is made there."""
    label = "run as root, our own link to a file in a folder not made yet"
    d = Display()
    p = None
    try:
        p = shared_copy(d, binary)
        missing = os.path.join(d.tmp, "made-for-us", "deeper", "Lirabel.ini")
        os.symlink(missing, p.ini_path)
        choose_flute_and_close(p, [p.exe], d.env, label)
        check(not os.path.exists(os.path.join(d.tmp, "made-for-us")), f"{label}: a folder was made")
        print(f"{label}: no folder made")
    finally:
        if p:
            p.kill()
        d.close()


def read_only_folder(binary):
    """The per-user folder locked (mode 555) with the file in it left writable, as nobody."""
    label = "run as nobody, a writable file in a read-only per-user folder"
    d = Display()
    p = None
    try:
        os.chmod(d.tmp, 0o755)
        owner = account("nobody")
        env = user_env(d, "nobody", owner)
        folder = os.path.join(env["XDG_CONFIG_HOME"], "Lirabel")
        os.makedirs(folder)
        path = os.path.join(folder, "Lirabel.ini")
        with open(path, "w", encoding="ascii") as f:
            f.write("; mine\n" + ini_text(option1=1, option2=1))
        for place in (env["XDG_CONFIG_HOME"], folder, path):
            os.chown(place, *owner)
        os.chmod(folder, 0o555)
        p = Program(d, binary)
        os.chmod(p.folder, 0o755)  # root's folder, which nobody may not write: the per-user file
        err = choose_flute_and_close(p, command("nobody", p.exe), env, label)
        text = read(path)
        check(values(text).get("Option1") == "4", f"{label}: the flute was not saved:\n{text}\n{err}")
        check(text.startswith("; mine\n"), f"{label}: the file's own lines were lost:\n{text}")
        check(sorted(os.listdir(folder)) == ["Lirabel.ini"], f"{label}: {os.listdir(folder)}")
        print(f"{label}: written in place")
    finally:
        if p:
            p.kill()
        if os.path.isdir(d.tmp):
            for root, dirs, _ in os.walk(d.tmp):
                for name in dirs:
                    os.chmod(os.path.join(root, name), 0o755)
        d.close()


def settings_places(binary):
    check(os.geteuid() == 0, "planting another user's link and running as nobody need root")
    check(shutil.which("runuser") is not None, "runuser is not installed")
    planted_link(binary, "root", "nobody", followed=False)
    planted_link(binary, "root", "root", followed=True)
    planted_link(binary, "nobody", "daemon", followed=False)
    planted_link(binary, "nobody", "nobody", followed=True)
    planted_dangling_link(binary)
    read_only_folder(binary)


if __name__ == "__main__":
    run(settings_places)
