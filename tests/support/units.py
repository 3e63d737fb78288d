"""The example systemd units of packaging/examples as the tests run them:
their commands, and the key and certificate that the user's node_exporter
serves (user/web-config.yml names them)."""
import os
import shlex
import shutil
import subprocess

OPENSSL = shutil.which("openssl")


def unit_command(path):
    """A unit's ExecStart= as arguments, its continued lines joined."""
    with open(path, encoding="utf-8") as f:
        text = f.read().replace("\\\n", " ")
    [line] = [line for line in text.splitlines() if line.startswith("ExecStart=")]
    return shlex.split(line[len("ExecStart="):])


def exporter_certificate(folder, address="127.0.0.1"):
    """exporter.key and exporter.crt in folder, made as the unit's comment
    makes them, for an exporter reached at address (an IP address); returns
    the certificate's path, what Prometheus is given."""
    certificate = os.path.join(folder, "exporter.crt")
    subprocess.run([OPENSSL, "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes",
                    "-days", "1", "-subj", "/CN=" + address, "-addext", "subjectAltName=IP:" + address,
                    "-keyout", os.path.join(folder, "exporter.key"), "-out", certificate],
                   check=True, capture_output=True, timeout=60)
    return certificate
