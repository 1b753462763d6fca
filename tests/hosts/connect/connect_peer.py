#!/usr/bin/python3
"""An independent Sibelius Connect peer on python3-websockets.

Serves one connection on 127.0.0.1 and an ephemeral port: takes the kit's
"connect" intro, answers it with a session token, answers one "invokePlugin"
with a "returnValue", then waits for the kit to close. The port is written to
the file named by the first argument as soon as it listens; a JSON summary of
what it saw goes to stdout when the connection has ended.
"""
import asyncio
import json
import os
import sys

import websockets

TOKEN = "python-peer-token"
TIMEOUT_SECONDS = 30


def check(summary, condition, what):
    if not condition:
        summary["errors"].append(what)


async def serve_one(websocket, summary):
    summary["path"] = websocket.path
    summary["host"] = websocket.request_headers.get("Host")

    intro_text = await websocket.recv()
    check(summary, isinstance(intro_text, str), "intro is not a text frame")
    intro = json.loads(intro_text)
    summary["intro"] = intro
    check(summary, intro.get("message") == "connect", "intro message is not connect")
    check(summary, intro.get("handshakeVersion") == "1.0", "intro handshakeVersion is not 1.0")
    check(summary, ("plugins" in intro) != ("sessionToken" in intro), "intro needs exactly one of plugins and sessionToken")
    await websocket.send(json.dumps({"sessionToken": TOKEN}))

    call_text = await websocket.recv()
    check(summary, isinstance(call_text, str), "invocation is not a text frame")
    call = json.loads(call_text)
    summary["invocation"] = call
    check(summary, list(call.keys()) == ["message", "name", "method", "args"], "invocation members out of order")
    check(summary, call.get("message") == "invokePlugin" and call.get("name") == "KWE" and call.get("method") == "callMethod",
          "invocation does not call KWE.callMethod")
    args = call.get("args", [])
    check(summary, isinstance(args, list) and len(args) == 4, "args is not a list of four")
    msg_id, plugin, method, arg = (args + [None] * 4)[:4]
    reply = {"returnValue": {"msgId": msg_id, "methodRes": {"peer": "python", "plugin": plugin, "method": method, "echo": arg}}}
    await websocket.send(json.dumps(reply))

    try:
        extra = await websocket.recv()
        summary["errors"].append("unexpected frame after the reply: %r" % (extra,))
    except websockets.exceptions.ConnectionClosed:
        pass
    await websocket.wait_closed()
    summary["closeCode"] = websocket.close_code


async def main(port_file):
    summary = {"errors": []}
    finished = asyncio.get_running_loop().create_future()

    async def handler(websocket):
        try:
            await serve_one(websocket, summary)
        except Exception as error:  # report, never hang
            summary["errors"].append("peer failed: %r" % (error,))
        finally:
            if not finished.done():
                finished.set_result(True)

    async with websockets.serve(handler, "127.0.0.1", 0) as server:
        port = server.sockets[0].getsockname()[1]
        temporary = port_file + ".tmp"
        with open(temporary, "w") as f:
            f.write(str(port))
        os.replace(temporary, port_file)
        try:
            await asyncio.wait_for(finished, TIMEOUT_SECONDS)
        except asyncio.TimeoutError:
            summary["errors"].append("timed out")

    print(json.dumps(summary), flush=True)


if __name__ == "__main__":
    asyncio.run(main(sys.argv[1]))
