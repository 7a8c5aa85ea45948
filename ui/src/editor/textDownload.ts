// Web mode's save: the text handed to the browser as a download of a Blob.

export function downloadText(text: string, fileName: string, type = 'application/json'): void {
  const url = URL.createObjectURL(new Blob([text], { type }));
  const link = document.createElement('a');
  link.href = url;
  link.download = fileName;
  link.style.display = 'none';
  document.body.appendChild(link);
  link.click();
  link.remove();
  // The download has its own copy once started; the URL is freed after the click has run.
  setTimeout(() => URL.revokeObjectURL(url), 0);
}
